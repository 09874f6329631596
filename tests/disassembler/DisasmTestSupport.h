#pragma once
// Helpers of the disassembler tests: images from hex text, expected output
// built from lines, readable comparison with visible line ends.

#include "disassembler/DisasmState.h"
#include "support/QtPrint.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace dtest {

inline constexpr const char* kSep = ";============================";

// "02 00 07" -> bytes.
inline QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The image with the bytes of `hex` at the address, grown to hold them.
inline QByteArray at(std::int32_t address, const char* hex, QByteArray image = {})
{
    const QByteArray b = hexBytes(hex);
    if (image.size() < address + b.size())
        image.resize(address + b.size(), '\0');
    image.replace(address, b.size(), b);
    return image;
}

// Output lines gathered in order: a line, or a run of lines.
struct Text {
    std::vector<std::string> all;
    Text& operator<<(const std::string& line)
    {
        all.push_back(line);
        return *this;
    }
    Text& operator<<(const std::vector<std::string>& more)
    {
        all.insert(all.end(), more.begin(), more.end());
        return *this;
    }
};

// Instruction and data lines end with CR, separators with CR LF; the file
// ends with "END" CR CR LF.
inline QByteArray lines(const std::vector<std::string>& ls)
{
    QByteArray out;
    for (const std::string& l : ls)
        out += QByteArray::fromStdString(l) + (l == kSep ? "\r\n" : "\r");
    return out + "END\r\r\n";
}

inline QByteArray lines(std::initializer_list<const char*> ls)
{
    return lines(std::vector<std::string>(ls.begin(), ls.end()));
}

inline QByteArray lines(const Text& text) { return lines(text.all); }

// The "DB" lines of the bytes, eight a line.
inline std::vector<std::string> dataLines(const QByteArray& bytes)
{
    std::vector<std::string> out;
    for (qsizetype i = 0; i < bytes.size(); i += 8) {
        std::string line = "DB ";
        for (qsizetype k = i; k < bytes.size() && k < i + 8; ++k)
            line += (k > i ? ", " : "") + bytes.mid(k, 1).toHex().toUpper().toStdString() + "H";
        out.push_back(line);
    }
    return out;
}

inline std::string visible(const QByteArray& bytes)
{
    QByteArray s = bytes;
    s.replace("\r", "\\r").replace("\n", "\\n\n");
    return s.toStdString();
}

inline ::testing::AssertionResult sameText(const std::optional<QByteArray>& actual,
                                           const QByteArray& expected)
{
    if (!actual)
        return ::testing::AssertionFailure() << "the run failed";
    if (*actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got:\n" << visible(*actual) << "\nexpected:\n"
                                         << visible(expected);
}

// The bytes placed at address 0 of a fresh image.
inline void place(dasm::DisasmState& st, const QByteArray& bytes, std::int32_t at = 0)
{
    std::copy(bytes.begin(), bytes.end(), st.CodeImage.begin() + at);
    st.ImageLength = std::int32_t(at + bytes.size());
}

// Addresses of labels first .. first + n - 1.
inline std::vector<std::int32_t> labelAddresses(const dasm::DisasmState& st, int first, std::size_t n)
{
    return {st.DisasmLabels.begin() + first, st.DisasmLabels.begin() + first + std::ptrdiff_t(n)};
}

// MCS-51: SJMP to itself at 0000H; LCALL 0032H and RETI at 0003H; RETI at
// the other vectors but 002BH, whose LCALL 0031H is followed by an SJMP
// below 0000H; three RETs at 0030H.
inline QByteArray abandonedAt2B()
{
    QByteArray image = at(0x2B, "12 00 31 80 80 22 22 22", at(0, "80 FE 00 12 00 32 32"));
    for (int v : {0x0B, 0x13, 0x1B, 0x23})
        image[v] = '\x32';
    return image;
}

// MCS-51, an ordinary interrupt layout: LJMP 0030H at 0000H, LJMP 0040H
// at 000BH, SJMP to itself at 0030H and `isr` at 0040H. The flow of 000BH
// queues 0040H where the vectors wait.
inline QByteArray interruptLayout51(const char* isr = "32")
{
    return at(0x40, isr, at(0x30, "80 FE", at(0x0B, "02 00 40", at(0, "02 00 30"))));
}

// MCS-48: MOV A,#00H to MOV A,#FFH, then JMP 000H; the vectors' bytes are
// operand bytes of the MOVs. With jmpAt007, JMP 030H replaces the bytes at
// 007H and 008H.
inline QByteArray movSled48(bool jmpAt007)
{
    QByteArray image;
    for (int i = 0; i < 256; ++i)
        image += QByteArray("\x23", 1) + char(i);
    image += QByteArray("\x04\x00", 2);
    return jmpAt007 ? at(0x07, "04 30", image) : image;
}

// MCS-48: JMP 010H at 000H, 003H and 010H; the vector at 007H jumps to
// 030H, which holds the invalid 01H.
inline QByteArray vectorQueuesInvalid48()
{
    return at(0x30, "01", at(0x10, "04 10", at(0x07, "04 30", at(0x03, "04 10", at(0, "04 10")))));
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace dtest
