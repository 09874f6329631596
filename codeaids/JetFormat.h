#pragma once
// Facts of the Jet3/Jet4 (Access 97/2000) file format that both our writer
// and the library reader's own checks need: page sizes, the masked region
// of page 0 and the database password kept in it, and the page and row
// walks that prove a table's pages, rows and long values lie inside the
// file.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace jet {

enum class Version { Jet3, Jet4 };

inline constexpr int pageSize(Version v)
{
    return v == Version::Jet3 ? 2048 : 4096;
}

// Page 0.
inline constexpr char Signature[] = "Standard Jet DB";   // at 04H, NUL-terminated
inline constexpr int SignatureOffset = 0x04;
inline constexpr int VersionOffset = 0x14;
inline constexpr int MaskOffset = 0x18;
inline constexpr int maskLength(Version v) { return v == Version::Jet3 ? 126 : 128; }
inline constexpr std::uint8_t MaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
inline constexpr int SortOrderOffset3 = 0x3A;
inline constexpr int CodePageOffset = 0x3C;
inline constexpr int DatabaseKeyOffset = 0x3E;
inline constexpr int PasswordOffset = 0x42;
inline constexpr int passwordBytes(Version v) { return v == Version::Jet3 ? 20 : 40; }
inline constexpr int SortOrderOffset4 = 0x6E;
inline constexpr int CreationDateOffset = 0x72;

// Data and long-value pages: the row count, then the row offsets, each
// with two flags above its 13 bits. Rows flagged 4000H (deleted or moved
// away) are skipped by readers.
inline constexpr int rowCountOffset(Version v) { return v == Version::Jet3 ? 0x08 : 0x0C; }
inline constexpr int RowOffsetMask = 0x1FFF;
inline constexpr int RowSkippedFlag = 0x4000;
inline constexpr int CatalogPage = 2;
inline constexpr char LongValueTag[] = "LVAL";   // at 04H of a long-value page, in place of the owner

// Column types.
inline constexpr std::uint8_t TypeOle = 0x0B;
inline constexpr std::uint8_t TypeMemo = 0x0C;

// A memo or OLE field starts with a 12-byte header: the length (24 bits)
// and a kind (the top byte), then the page/row of its long value.
inline constexpr int LongValueHeaderSize = 12;
inline constexpr std::uint32_t MaxLongValueLength = 0x00FFFFFF;
inline constexpr std::uint8_t LongValueInline = 0x80;    // the bytes follow the header
inline constexpr std::uint8_t LongValueOneRow = 0x40;    // in one long-value row
inline constexpr std::uint8_t LongValueChain = 0x00;     // in rows each led by the next's page/row

// Page types.
inline constexpr std::uint8_t PageData = 0x01;
inline constexpr std::uint8_t PageTableDef = 0x02;
inline constexpr std::uint8_t PageUsageMap = 0x05;

// Table-definition fields: the used-pages map's page/row pointer.
inline constexpr int usageMapOffset(Version v) { return v == Version::Jet3 ? 35 : 55; }

// RC4 keystream XORed over data (the same call masks and unmasks).
void rc4(const std::uint8_t* key, int keyLength, std::uint8_t* data, int length);

// The Jet4 password mask: the integer part of the creation date as four
// little-endian bytes.
std::uint32_t dateMask(double created);

// Page 0 as read: version and, after unmasking, the password and the key
// that tells whether the other pages are encrypted.
struct Header {
    Version version = Version::Jet4;
    QString password;
    std::uint32_t databaseKey = 0;
};

// Nullopt when the bytes do not begin with a Jet3 or Jet4 page 0.
std::optional<Header> readHeader(const QByteArray& file);

// Page 0 for a new file: signature, version, code page, sort order,
// creation date and the password, masked. Empty when the password does
// not fit (20 characters in Jet4, 20 GBK bytes in Jet3) or Jet3 cannot
// hold one of its characters.
QByteArray makeHeader(Version version, const QString& password, double created, QString* error);

// True when the table-definition page and the pages its used-pages map
// names lie inside the file and have the expected types.
bool tablePagesInside(const QByteArray& file, const Header& header, std::uint32_t tdefPage);

// A column as a reader finds it in a row, from the table definition.
struct ColumnShape {
    std::uint8_t type = 0;
    bool fixed = false;
    int fixedOffset = 0;   // after the column count
    int fixedSize = 0;
    int varIndex = 0;      // in the row's table of variable-column offsets
    int nullBit = 0;       // the highest null-mask bit a reader may test
};

struct TableShape {
    bool variableColumns = false;
    std::vector<ColumnShape> columns;   // in the order the reader takes a row apart
};

// True when every row on the table's data pages lies on its page below
// the row offsets, every row a reader takes apart holds the fields it
// names, and every memo or OLE field's header agrees with its inline bytes
// or names long-value rows inside the file that add up to its length.
bool tableRowsSound(const QByteArray& file, const Header& header, std::uint32_t tdefPage,
                    const TableShape& shape);

// Jet3 text is GBK: the bytes, or nullopt when a character has none.
std::optional<QByteArray> encodeJet3(const QString& text);

} // namespace jet
