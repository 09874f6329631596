#pragma once
// The four files of an assembly run: the code image (.bin), the listing
// (.lst), the condensed listing (.lt) and the error report (.err). Text is
// GBK, every line ending with CR LF.

#include "asm/AsmState.h"
#include "common/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

namespace asmcore {

// The output path without its last three characters, then ext. The
// extension is not examined: "TEST.B" gives "TESlst". Empty when the path
// is shorter than three characters.
QString companionPath(const QString& outputPath, QLatin1StringView ext);

struct CompanionPaths {
    QString listing, condensed, error;
};
// False when the output path is too short to cut.
bool companionPaths(const QString& outputPath, CompanionPaths& out);

// Bytes 0000H up to the last non-zero one; one 00 byte for an image of zeros.
QByteArray codeImageBytes(const std::vector<std::uint8_t>& code);

inline constexpr QStringView ListingBanner = u"  Tessaly    Corvane    Ildmar";
inline constexpr QStringView LabelListHeading = u"  程序中使用的标号如下：";
inline constexpr QStringView DuplicateListHeading = u"  程序中重复定义的标号如下：";

// Address fields of a listing line.
inline constexpr QStringView BlankField = u"        ";
inline constexpr QStringView BlankTabField = u"        \t";
// Two blanks, four hex digits, two blanks; an address above FFFFH aborts.
void appendAddressField(QString& out, std::int32_t pc);

// One ListingLine and its continuation lines, each followed by CR LF. The
// code is padded with blanks to eight characters; a longer code (DB, DW)
// puts each further group of eight digits on a line of its own at
// pc + 4, pc + 8, ...
void appendListingLine(QString& out, QStringView field, QStringView code, std::int32_t pc,
                       std::int32_t lineNumber, QStringView source);
// The comment form: no code and no padding.
void appendCommentLine(QString& out, QStringView field, std::int32_t lineNumber,
                       QStringView source);

// The label list and the duplicate list of the .lst, each with its two
// empty lines and heading; nothing for an empty table. A label value
// above FFFFH aborts after the lines before it were appended.
void appendLabelList(QString& out, const LabelTable& labels);
void appendDuplicateList(QString& out, const DuplicateLabelList& duplicates);

// The whole .err text.
QString errorReport(std::int16_t errorCount, const QString& errorText);

// A text file written as it is made: GBK bytes collected in a buffer and
// handed to an atomic file in large blocks. The file replaces the old one
// only when committed; one that is not is dropped.
class GbkFileWriter {
public:
    GbkFileWriter() = default;
    GbkFileWriter(const GbkFileWriter&) = delete;
    GbkFileWriter& operator=(const GbkFileWriter&) = delete;

    bool open(const QString& path);
    void append(QStringView text);
    // Bytes already encoded.
    void appendEncoded(const char* bytes, qsizetype size);
    // Hands what was appended to the file; false when a write failed since open.
    bool flush();
    // The file, to commit after a flush (nullptr before open).
    textfile::AtomicFile* file() { return m_file.get(); }

private:
    std::unique_ptr<textfile::AtomicFile> m_file;
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

// Encodes text to GBK into a reused buffer.
class GbkEncoder {
public:
    // The bytes stay valid until the next call.
    QByteArrayView encode(QStringView text);

private:
    QByteArray m_buffer;
};

} // namespace asmcore
