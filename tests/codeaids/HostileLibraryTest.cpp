// Damaged libraries: a library written by our writer, with bytes of its
// rows, memo headers or long-value pages then spoilt, is refused before
// libmdb reads a row of it.

#include "LibraryFixture.h"
#include "codeaids/JetFormat.h"
#include "support/Rows.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

using namespace librarytest;
using codeaids::LibraryRead;
using jet::Version;

namespace {

const QString InlineMark = QStringLiteral("INLINEMARK");
const QString OnePageMark = QStringLiteral("ONEPAGEMARK");
const QString PagedMark = QStringLiteral("PAGEDMARK");
constexpr int OnePageChars = 600;   // one long-value row in both versions
constexpr int PagedChars = 5000;    // a chain of long-value rows in both versions

QString filled(const QString& mark, int length)
{
    return (mark + QString(length, QLatin1Char('x'))).left(length);
}

// Three routines whose source text is kept inline, in one long-value row
// and in a chain of them.
QList<codeaids::SubroutineRecord> records()
{
    QList<codeaids::SubroutineRecord> r = {record(QStringLiteral("INLINE")),
                                           record(QStringLiteral("ONEPAGE")),
                                           record(QStringLiteral("PAGED"))};
    r[0].cx = InlineMark;
    r[1].cx = filled(OnePageMark, OnePageChars);
    r[2].cx = filled(PagedMark, PagedChars);
    return r;
}

// The library's bytes and where its parts lie.
struct Library {
    Version v;
    QByteArray bytes;

    int ps() const { return jet::pageSize(v); }
    int rco() const { return jet::rowCountOffset(v); }
    int charBytes() const { return v == Version::Jet4 ? 2 : 1; }
    QByteArray text(const QString& ascii) const
    {
        if (v == Version::Jet3)
            return ascii.toLatin1();
        QByteArray b;
        for (const QChar c : ascii)
            b.append(char(c.unicode())).append('\0');
        return b;
    }
    // Where a byte string occurs; fails the test unless exactly once.
    qsizetype only(const QByteArray& what) const
    {
        const qsizetype at = bytes.indexOf(what);
        EXPECT_GE(at, 0) << what.toHex().constData();
        EXPECT_EQ(bytes.indexOf(what, at + 1), -1) << what.toHex().constData();
        return qMax<qsizetype>(at, 0);
    }
    static QByteArray word(std::uint32_t v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    void put16(qsizetype at, std::uint16_t v) { qToLittleEndian(v, bytes.data() + at); }
    void put32(qsizetype at, std::uint32_t v) { qToLittleEndian(v, bytes.data() + at); }
    std::uint16_t get16(qsizetype at) const { return qFromLittleEndian<std::uint16_t>(bytes.constData() + at); }
    std::uint32_t get32(qsizetype at) const { return qFromLittleEndian<std::uint32_t>(bytes.constData() + at); }

    // The memo headers of the three source texts.
    qsizetype inlineHeader() const { return only(text(InlineMark)) - jet::LongValueHeaderSize; }
    qsizetype onePageHeader() const
    {
        return only(word(std::uint32_t(OnePageChars * charBytes()) | 0x40000000u));
    }
    qsizetype pagedHeader() const { return only(word(std::uint32_t(PagedChars * charBytes()))); }
    // The start of the page that holds a byte position.
    qsizetype pageOf(qsizetype at) const { return at / ps() * ps(); }
    // The first data page owned by a table-definition page.
    qsizetype dataPageOf(std::uint32_t tdef) const
    {
        for (qsizetype at = ps(); at + ps() <= bytes.size(); at += ps()) {
            if (std::uint8_t(bytes.at(at)) == jet::PageData && get32(at + 4) == tdef)
                return at;
        }
        ADD_FAILURE() << "no data page of table " << tdef;
        return 0;
    }
    // The first row of the source texts' page ends the page: its null mask
    // is the last byte, below it the variable-column count, below that the
    // column offsets, highest column first and the end of the data lowest.
    qsizetype dataEndEntry() const
    {
        const qsizetype pageEnd = pageOf(inlineHeader()) + ps();
        return v == Version::Jet4 ? pageEnd - 1 - 2 - 2 * 7 : pageEnd - 1 - 1 - 7;
    }
    int dataEnd() const
    {
        return v == Version::Jet4 ? get16(dataEndEntry()) : std::uint8_t(bytes.at(dataEndEntry()));
    }
    void setDataEnd(int end)
    {
        if (v == Version::Jet4)
            put16(dataEndEntry(), std::uint16_t(end));
        else
            bytes[dataEndEntry()] = char(qMin(end, 0xFF));
    }
    // The offset-table entry of a page's row, and of its last row.
    qsizetype rowEntry(qsizetype page, int row) const { return page + rco() + 2 + 2 * row; }
    qsizetype lastRowEntry(qsizetype page) const { return rowEntry(page, get16(page + rco()) - 1); }
    // Where a page/row pointer's row starts.
    qsizetype rowAt(std::uint32_t pageRow) const
    {
        const qsizetype page = qsizetype(pageRow >> 8) * ps();
        return page + (get16(rowEntry(page, int(pageRow & 0xFF))) & jet::RowOffsetMask);
    }
    void save(const QString& path) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

struct DamageRow {
    const char* name;
    std::function<void(Library&)> damage;
};
using rows::PrintTo;

// The table of ddys follows the catalog's on page 3.
constexpr std::uint32_t LibraryTdef = 3;

const DamageRow DamageRows[] = {
    // libmdb takes a zero word for a chain of long-value rows of length 0
    // and hands back its text buffer unwritten.
    {"MemoHeaderAllZero", [](Library& l) { l.put32(l.inlineHeader(), 0); }},
    {"PagedMemoLengthZero", [](Library& l) { l.put32(l.pagedHeader(), 0); }},
    {"OnePageMemoLengthZero", [](Library& l) { l.put32(l.onePageHeader(), 0x40000000u); }},
    {"InlineLengthPastField", [](Library& l) { l.put32(l.inlineHeader(), l.get32(l.inlineHeader()) + 1); }},
    {"MemoKindUnknown",
     [](Library& l) { l.put32(l.pagedHeader(), 0x20000000u | std::uint32_t(PagedChars * l.charBytes())); }},
    {"PagedMemoLengthShort",
     [](Library& l) { l.put32(l.pagedHeader(), std::uint32_t(PagedChars * l.charBytes() - 1)); }},
    {"PagedMemoLengthLong",
     [](Library& l) { l.put32(l.pagedHeader(), std::uint32_t(PagedChars * l.charBytes() + 1)); }},
    {"MemoPagePastFileEnd",
     [](Library& l) {
         const std::uint32_t pages = std::uint32_t(l.bytes.size() / l.ps());
         l.put32(l.onePageHeader() + 4, (pages + 1) << 8);
     }},
    {"MemoPageIsDataPage",
     [](Library& l) {
         // A row there is long enough for the length the header gives.
         const qsizetype header = l.onePageHeader();
         l.put32(header, 0x40000001u);
         l.put32(header + 4, std::uint32_t(l.dataPageOf(LibraryTdef) / l.ps()) << 8);
     }},
    {"MemoRowMissing",
     [](Library& l) { l.put32(l.onePageHeader() + 4, l.get32(l.onePageHeader() + 4) | 9); }},
    {"MemoChainLoops",
     [](Library& l) {
         // The last row of the chain names the first again.
         const std::uint32_t first = l.get32(l.pagedHeader() + 4);
         qsizetype link = l.rowAt(first);
         while (l.get32(link) != 0)
             link = l.rowAt(l.get32(link));
         l.put32(link, first);
     }},
    {"RowOffsetPastPage",
     [](Library& l) {
         const qsizetype page = l.pageOf(l.inlineHeader());
         l.put16(l.lastRowEntry(page), std::uint16_t(l.ps() + 16));
     }},
    {"RowOffsetIntoRowTable",
     [](Library& l) {
         const qsizetype page = l.pageOf(l.inlineHeader());
         l.put16(l.lastRowEntry(page), std::uint16_t(l.rco()));
     }},
    // Skipped rows are not taken apart, but their offsets bound the rows
    // around them.
    {"SkippedRowOffsetIntoRowTable",
     [](Library& l) {
         const qsizetype page = l.pageOf(l.inlineHeader());
         l.put16(l.lastRowEntry(page), std::uint16_t(l.rco() | jet::RowSkippedFlag));
     }},
    {"SkippedRowOverlapsRowBefore",
     [](Library& l) {
         const qsizetype page = l.pageOf(l.inlineHeader());
         const qsizetype entry = l.lastRowEntry(page);
         const int before = l.get16(entry - 2) & jet::RowOffsetMask;
         l.put16(entry, std::uint16_t((before + 8) | jet::RowSkippedFlag));
     }},
    {"RowCountPastPage",
     [](Library& l) { l.put16(l.pageOf(l.inlineHeader()) + l.rco(), std::uint16_t(l.ps())); }},
    {"CatalogRowOffsetPastPage",
     [](Library& l) {
         const qsizetype page = l.dataPageOf(jet::CatalogPage);
         l.put16(l.lastRowEntry(page), std::uint16_t(l.ps() + 16));
     }},
    {"FieldPastRow", [](Library& l) { l.setDataEnd(0x0FFF); }},
    {"FieldIntoOffsetTable",
     [](Library& l) {
         // The source text, last in the row, grows by a character into the
         // offsets, and its header agrees.
         l.setDataEnd(l.dataEnd() + l.charBytes());
         l.put32(l.inlineHeader(), l.get32(l.inlineHeader()) + std::uint32_t(l.charBytes()));
     }},
    {"VariableColumnCountPastRow",
     [](Library& l) {
         const qsizetype page = l.pageOf(l.inlineHeader());
         if (l.v == Version::Jet4)
             l.put16(page + l.ps() - 3, 200);
         else
             l.bytes[page + l.ps() - 2] = char(200);
     }},
    {"CutInMemoPage",
     [](Library& l) { l.bytes.truncate(l.pageOf(l.only(l.text(OnePageMark))) + l.ps() / 2); }},
};

class DamagedLibrary : public ::testing::TestWithParam<std::tuple<Version, DamageRow>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeLibrary(path(), database(version(), {codeaids::libraryTable(QStringLiteral("ddys"), records())}));
        lib = Library{version(), readAll(path())};
    }
    Version version() const { return std::get<0>(GetParam()); }
    QString path() const { return dir.filePath(QStringLiteral("zcx.mdb")); }
    QTemporaryDir dir;
    Library lib;
};

TEST_P(DamagedLibrary, IsRefusedBeforeARowIsRead)
{
    // Undamaged, the library reads whole.
    LibraryRead r = codeaids::readSubroutineTable(path(), QStringLiteral("ddys"), QString());
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    ASSERT_EQ(r.records, records());

    std::get<1>(GetParam()).damage(lib);
    ASSERT_FALSE(HasFailure());
    lib.save(path());
    ASSERT_FALSE(HasFailure());
    r = codeaids::readSubroutineTable(path(), QStringLiteral("ddys"), QString());
    EXPECT_EQ(r.failure, LibraryRead::Failure::Unreadable);
    EXPECT_EQ(r.message(), QStringLiteral("无法打开实用子程序库：") + QDir::toNativeSeparators(path()));
    EXPECT_TRUE(r.records.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedLibrary,
                         ::testing::Combine(::testing::Values(Version::Jet4, Version::Jet3),
                                            ::testing::ValuesIn(DamageRows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Version::Jet3 ? "Jet3_" : "Jet4_") +
                                    std::get<1>(info.param).name;
                         });

class DeletedRow : public ::testing::TestWithParam<Version> {};

TEST_P(DeletedRow, IsSkippedWhateverItHolds)
{
    // A row flagged deleted is not read, so its bytes are not judged.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zcx.mdb"));
    writeLibrary(path, database(GetParam(), {codeaids::libraryTable(QStringLiteral("ddys"), records())}));
    Library l{GetParam(), readAll(path)};
    const qsizetype first = l.rowEntry(l.pageOf(l.inlineHeader()), 0);
    l.put32(l.inlineHeader(), 0);
    l.put16(first, std::uint16_t(l.get16(first) | jet::RowSkippedFlag));
    l.save(path);
    ASSERT_FALSE(HasFailure());

    const LibraryRead r = codeaids::readSubroutineTable(path, QStringLiteral("ddys"), QString());
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(r.records, records().mid(1));
}

INSTANTIATE_TEST_SUITE_P(Versions, DeletedRow, ::testing::Values(Version::Jet4, Version::Jet3),
                         [](const auto& info) {
                             return std::string(info.param == Version::Jet3 ? "Jet3" : "Jet4");
                         });

} // namespace
