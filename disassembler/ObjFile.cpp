/*
 * Converts between raw binary images and their hex-text form. encode writes two upper-case digits
 * per byte through Digits. decode reads digit pairs through a 256-entry class table that is built
 * at compile time. convert ties either direction to whole-file reading and writing. It checks the
 * two paths before reading anything and writes only after the conversion has succeeded, so a
 * failed decode never touches the output file. message maps each Outcome to the text that reports
 * it.
 */
#include "disassembler/ObjFile.h"

#include "common/SameFile.h"
#include "common/TextFile.h"

#include <array>

namespace objfile {

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

// Decoding classes of a character: 0-15 its value, Skip or Bad.
constexpr unsigned char Skip = 0x40;
constexpr unsigned char Bad = 0x80;

// Every byte starts as Bad. Then digits of both cases get their values 0-15, and CR, LF, TAB and
// blank get Skip. Any byte left untouched stays Bad, including every byte above 127.
constexpr std::array<unsigned char, 256> makeDecodeTable()
{
    std::array<unsigned char, 256> t{};
    for (auto& v : t)
        v = Bad;
    for (int c = '0'; c <= '9'; ++c)
        t[size_t(c)] = static_cast<unsigned char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[size_t(c)] = static_cast<unsigned char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        t[size_t(c)] = static_cast<unsigned char>(c - 'a' + 10);
    for (char c : {'\r', '\n', '\t', ' '})
        t[static_cast<unsigned char>(c)] = Skip;
    return t;
}

constexpr std::array<unsigned char, 256> DecodeTable = makeDecodeTable();

} // namespace

QByteArray encode(QByteArrayView bytes)
{
    // Exactly two characters per input byte, so an empty input gives an empty result.
    QByteArray out(bytes.size() * 2, Qt::Uninitialized);
    char* o = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // The high nibble comes first: byte A5H gives 'A' and then '5'.
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
        *o++ = Digits[in[i] >> 4];
        *o++ = Digits[in[i] & 0x0F];
    }
    return out;
}

DecodeError decode(QByteArrayView text, QByteArray& out)
{
    // At most half of the characters can form bytes, so this bound is never overrun. Skipped
    // whitespace makes the real count smaller, and truncate trims the rest at the end.
    out = QByteArray(text.size() / 2, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    qsizetype written = 0;
    // -1 means no digit is pending; otherwise it holds the first digit of the current pair. A pair
    // may therefore be split by whitespace: "A \n5" still decodes to A5H.
    int high = -1;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        // Values of 16 and above are Skip or Bad; Skip characters fall through both branches
        // untouched.
        const unsigned char v = DecodeTable[in[i]];
        if (v < 16) {
            if (high < 0) {
                high = v;
            } else {
                o[written++] = static_cast<unsigned char>(high << 4 | v);
                high = -1;
            }
        } else if (v == Bad) {
            return DecodeError::BadCharacter;
        }
    }
    // A digit still pending means an odd number of digits. out then keeps only partial content and
    // is not truncated.
    if (high >= 0)
        return DecodeError::OddDigits;
    out.truncate(written);
    return DecodeError::None;
}

Outcome convert(Direction direction, const QString& input, const QString& output)
{
    // The check comes before any read, so neither file is opened when both paths name the same
    // file.
    if (filepath::sameFile(input, output))
        return Outcome::SameFile;
    QByteArray in;
    if (!textfile::readBytes(input, in))
        return Outcome::CannotRead;
    QByteArray out;
    if (direction == Direction::BinToObj) {
        out = encode(in);
    } else {
        switch (decode(in, out)) {
        case DecodeError::None: break;
        case DecodeError::BadCharacter: return Outcome::BadCharacter;
        case DecodeError::OddDigits: return Outcome::OddDigits;
        }
    }
    // The input buffer is released before the write, so only the result is held during it.
    in.clear();
    if (!textfile::writeBytes(output, out))
        return Outcome::CannotWrite;
    return Outcome::Done;
}

QString message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done: return QStringLiteral("转换完成！");
    case Outcome::SameFile: return QStringLiteral("转换后的文件不能与待转换的文件相同！");
    case Outcome::CannotRead: return QStringLiteral("无法读取待转换的文件！");
    case Outcome::CannotWrite: return QStringLiteral("无法写入转换后的文件！");
    case Outcome::BadCharacter: return QStringLiteral("obj文件中含有非十六进制字符，转换未完成！");
    case Outcome::OddDigits: return QStringLiteral("obj文件中的十六进制数字个数为奇数，转换未完成！");
    }
    // Reached only for a value that none of the enumerators match.
    return {};
}

} // namespace objfile
