// Our Jet3/Jet4 writer against libmdb's reader and mdbtools' own programs,
// and the library reader's password check.

#include "LibraryFixture.h"
#include "codeaids/JetFormat.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

using namespace librarytest;
using codeaids::LibraryRead;
using jet::Version;

namespace {

// Returns exactly length characters by repeating one tab-separated assembler line that mixes CJK
// text with a CRLF ending, then cutting the last copy short.
QString longText(int length)
{
    const QString unit = QStringLiteral("\tMOV\tA,@R0\t;取被乘数的下一字节\r\n");
    QString s;
    while (s.size() < length)
        s += unit;
    return s.left(length);
}

// Pages of user tables' rows: data pages owned by neither the catalog
// (page 2) nor page 0.
int userDataPages(const QByteArray& file, Version v)
{
    const int ps = jet::pageSize(v);
    int n = 0;
    // Counting starts at the second page because page 0 is the header; the bound at + ps <= size
    // leaves out a trailing partial page.
    for (qsizetype at = ps; at + ps <= file.size(); at += ps) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData() + at);
        // Bytes 4 to 7 hold the owning page as a little-endian word; pages of type PageData that
        // carry the text LVAL there are left out, as are pages owned by the catalog or below.
        const std::uint32_t owner = qFromLittleEndian<std::uint32_t>(p + 4);
        if (p[0] == jet::PageData && owner > 2 && std::memcmp(p + 4, "LVAL", 4) != 0)
            ++n;
    }
    return n;
}

// Checks only the first byte, the page type, of each full page from page 1 on; page 0 is never
// looked at.
bool hasPageOfType(const QByteArray& file, Version v, std::uint8_t type)
{
    const int ps = jet::pageSize(v);
    for (qsizetype at = ps; at + ps <= file.size(); at += ps) {
        if (std::uint8_t(file.at(at)) == type)
            return true;
    }
    return false;
}

// Each test gets its own temporary directory, removed with the fixture, and writes and reads one
// fixed file name in it; the parameter picks Jet3 or Jet4.
class JetRoundTrip : public ::testing::TestWithParam<Version> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("zcx.mdb")); }
    LibraryRead read(const QString& table, const QString& password = QString()) const
    {
        return codeaids::readSubroutineTable(path(), table, password);
    }
    QTemporaryDir dir;
};

TEST_P(JetRoundTrip, RecordsComeBackWholeInTheGivenOrder)
{
    // 300 routines in an order no sort gives back, one name twice, Chinese
    // in every field, a 20,000-character source, empty and NULL fields.
    QList<codeaids::SubroutineRecord> expected;
    // 7919 and 300 share no factor, so i*7919 mod 300 visits each of 0 to 299 exactly once:
    // distinct names in an unsorted order, for example i=1 gives 119 and i=2 gives 238, padded to
    // three digits.
    for (int i = 0; i < 300; ++i)
        expected.append(record(QStringLiteral("子程序%1").arg((i * 7919) % 300, 3, 10, QLatin1Char('0'))));
    // The two same-named records differ only through their tags, so a reader that merged or
    // re-sorted rows by name would fail the comparison.
    expected[10] = record(QStringLiteral("重名子程序"), QStringLiteral("第一条"));
    expected[250] = record(QStringLiteral("重名子程序"), QStringLiteral("第二条"));
    expected[20].cx = longText(20000);
    expected[21].cx = longText(1500);   // one long-value page in Jet4, a chain in Jet3
    expected[22].rk = longText(200);    // inline
    expected[30].rk.clear();
    expected[30].dz.clear();
    // The table is built from expected before record 40 is cleared, so its row 40 still holds text
    // until the loop below replaces those columns.
    jet::Table ddys = codeaids::libraryTable(QStringLiteral("ddys"), expected);
    // Columns 1 to 5 are every field after the name; making them NULL while expected holds empty
    // strings requires the reader to return NULL as empty text, just as row 30 returns its stored
    // empty strings.
    for (int c = 1; c < 6; ++c)
        ddys.rows[40][c] = std::nullopt;
    for (QString* f : {&expected[40].rk, &expected[40].ck, &expected[40].qv, &expected[40].dz,
                       &expected[40].cx})
        f->clear();
    // fdys has no rows; it puts a second table in the catalog and gives the empty read below.
    const jet::Table fdys = codeaids::libraryTable(QStringLiteral("fdys"), {});
    writeLibrary(path(), database(GetParam(), {ddys, fdys}));

    const LibraryRead r = read(QStringLiteral("ddys"));
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    ASSERT_EQ(r.records.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r.records[i], expected[i]) << "record " << i;
    // 300 rows must spread over at least three data pages, so the read above has crossed page
    // boundaries.
    EXPECT_GE(userDataPages(readAll(path()), GetParam()), 3);

    const LibraryRead empty = read(QStringLiteral("FDYS"));   // Jet names ignore case
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.records.isEmpty());
}

TEST_P(JetRoundTrip, ManyPagesAreFoundThroughAnIndirectMap)
{
    // Rows of about a page each, more than a bitmap row can map.
    const int rows = GetParam() == Version::Jet3 ? 1000 : 480;
    QList<codeaids::SubroutineRecord> expected;
    for (int i = 0; i < rows; ++i) {
        codeaids::SubroutineRecord r = record(QStringLiteral("R%1").arg(i));
        r.rk = r.ck = r.qv = longText(GetParam() == Version::Jet3 ? 150 : 500);
        if (GetParam() == Version::Jet3)
            r.dz = r.cx = r.rk;
        expected.append(r);
    }
    writeLibrary(path(), database(GetParam(), {codeaids::libraryTable(QStringLiteral("ddys"), expected)}));
    EXPECT_TRUE(hasPageOfType(readAll(path()), GetParam(), jet::PageUsageMap));

    const LibraryRead r = read(QStringLiteral("ddys"));
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    ASSERT_EQ(r.records.size(), rows);
    // Stops at the first mismatch so that one shifted record does not report hundreds of failures.
    for (int i = 0; i < rows; ++i) {
        if (!(r.records[i] == expected[i])) {
            ADD_FAILURE() << "first difference at record " << i;
            break;
        }
    }
}

TEST_P(JetRoundTrip, MdbToolsListAndExportTheFile)
{
    const QList<codeaids::SubroutineRecord> recs = {
        {QStringLiteral("双字节加法"), QStringLiteral("R2R3、R6R7"), QStringLiteral("R4R5"),
         QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("ADD A,R7")},
        {QStringLiteral("浮点乘法"), QStringLiteral("R2R3R4"), QStringLiteral("积"),
         QStringLiteral("A、B"), QStringLiteral("4"), QStringLiteral("MUL AB")}};
    // The file is written with a password; the checks below expect mdbtools to list and export it
    // all the same.
    writeLibrary(path(), database(GetParam(), {codeaids::libraryTable(QStringLiteral("ddys"), recs),
                                               codeaids::libraryTable(QStringLiteral("fdys"), {})},
                                  QStringLiteral("qbt5173")));
    // Runs the first argument as a program with the rest as its arguments, adding MDB_JET3_CHARSET
    // so that mdbtools decode Jet3 text as GBK; waits up to ten seconds, expects exit code 0
    // (showing stderr if not) and returns stdout decoded as UTF-8.
    const auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("GBK"));
        p.setProcessEnvironment(env);
        p.start(args.first(), args.mid(1));
        EXPECT_TRUE(p.waitForFinished(10000)) << args.first().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // -1 prints one table name per line, here in the order the tables were given.
    EXPECT_EQ(run({QStringLiteral("mdb-tables"), QStringLiteral("-1"), path()}),
              QStringLiteral("ddys\nfdys\n"));
    EXPECT_EQ(run({QStringLiteral("mdb-ver"), path()}),
              GetParam() == Version::Jet3 ? QStringLiteral("JET3\n") : QStringLiteral("JET4\n"));
    // -Q drops quoting and -d sets the delimiter; the first output line is the column names.
    EXPECT_EQ(run({QStringLiteral("mdb-export"), QStringLiteral("-Q"), QStringLiteral("-d"),
                   QStringLiteral("|"), path(), QStringLiteral("ddys")}),
              QStringLiteral("ml|rk|ck|qv|dz|cx\n"
                             "双字节加法|R2R3、R6R7|R4R5|A|2|ADD A,R7\n"
                             "浮点乘法|R2R3R4|积|A、B|4|MUL AB\n"));
}

TEST_P(JetRoundTrip, WriterRefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char* what;
        jet::Database db;
    };
    // The table starts with no rows, so the single appended row is the only thing under test.
    const auto withRow = [&](const QStringList& fields) {
        jet::Table t = codeaids::libraryTable(QStringLiteral("ddys"), {});
        t.rows.append(jet::textRow(fields));
        return database(GetParam(), {t});
    };
    jet::Database twice = database(GetParam(), {codeaids::libraryTable(QStringLiteral("ddys"), {}),
                                                codeaids::libraryTable(QStringLiteral("DDYS"), {})});
    // Each case must make build return no bytes and set an error message; the memo case divides
    // the limit by two for Jet4, where each character takes two bytes, and adds one character to
    // go just past it.
    const Case cases[] = {
        {"a name over 255 characters", withRow({QString(256, QLatin1Char('x'))})},
        {"a row wider than its table", withRow({"a", "b", "c", "d", "e", "f", "g"})},
        {"a table named twice", twice},
        {"a password over 20 characters", database(GetParam(), {}, QString(21, QLatin1Char('p')))},
        {"a memo over the 24 bits of its length",
         withRow({"ml", "", "", "", "",
                  QString(qsizetype(jet::MaxLongValueLength) / (GetParam() == Version::Jet4 ? 2 : 1) + 1,
                          QLatin1Char('x'))})},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_TRUE(jet::build(c.db, &error).isEmpty()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // For Jet3 alone, a name holding an emoji must also make the build fail; only the empty result
    // is checked here.
    if (GetParam() == Version::Jet3) {
        QString error;
        EXPECT_TRUE(jet::build(withRow({QStringLiteral("表情😀")}), &error).isEmpty());
    }
}

// Names the instances Jet3 and Jet4 instead of indices.
INSTANTIATE_TEST_SUITE_P(Versions, JetRoundTrip, ::testing::Values(Version::Jet4, Version::Jet3),
                         [](const auto& info) {
                             return std::string(info.param == Version::Jet3 ? "Jet3" : "Jet4");
                         });

// --- the password --------------------------------------------------------

struct PasswordRow {
    // Becomes the instance's name through the generator below and is what PrintTo shows.
    const char* name;
    Version version;
    // The password written into the file header.
    const char16_t* inFile;
    // The password handed to the reader, as the setting it checks the file against.
    const char16_t* setting;
    // Creation date stored in the header; Jet4 masks the password with its integer part.
    double created;
    bool opens;
};

// Makes gtest print a row by its name instead of dumping its bytes.
void PrintTo(const PasswordRow& r, std::ostream* os)
{
    *os << r.name;
}

class PasswordTable : public ::testing::TestWithParam<PasswordRow> {};

TEST_P(PasswordTable, OpensOnlyWithTheFilesPassword)
{
    const PasswordRow& row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zcx.mdb"));
    jet::Database db = database(row.version, {codeaids::libraryTable(QStringLiteral("ddys"),
                                                                       {record(QStringLiteral("DADD"))})},
                                QString::fromUtf16(row.inFile));
    // database() leaves the creation date at its default, so it is set afterwards for each row.
    db.created = row.created;
    writeLibrary(path, db);

    // The header read back must give the password exactly as written, so the masking reverses for
    // this row's date.
    const std::optional<jet::Header> h = jet::readHeader(readAll(path));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->password, QString::fromUtf16(row.inFile));

    const LibraryRead r = codeaids::readSubroutineTable(path, QStringLiteral("ddys"),
                                                        QString::fromUtf16(row.setting));
    if (row.opens) {
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(r.records.size(), 1);
    } else {
        // A mismatch must surface as this failure kind, with this fixed message and no records.
        EXPECT_EQ(r.failure, LibraryRead::Failure::WrongPassword);
        EXPECT_EQ(r.message(), QStringLiteral("实用子程序库的密码与设置不符！"));
        EXPECT_TRUE(r.records.isEmpty());
    }
}

// A file without a password opens under any setting, even an empty one; otherwise the setting must
// match exactly, case included, and an empty setting matches nothing; 20 characters is the longest
// password, since 21 is refused earlier.
INSTANTIATE_TEST_SUITE_P(
    Rows, PasswordTable,
    ::testing::Values(
        PasswordRow{"NoPasswordDefaultSetting", Version::Jet4, u"", u"qbt5173", 45292.0, true},
        PasswordRow{"NoPasswordEmptySetting", Version::Jet4, u"", u"", 45292.0, true},
        PasswordRow{"NoPasswordJet3", Version::Jet3, u"", u"anything", 0.0, true},
        PasswordRow{"EqualToSetting", Version::Jet4, u"qbt5173", u"qbt5173", 36892.25, true},
        PasswordRow{"Another", Version::Jet4, u"abc1234", u"qbt5173", 45292.0, false},
        PasswordRow{"OtherCase", Version::Jet4, u"QBT5173", u"qbt5173", 45292.0, false},
        PasswordRow{"SettingEmpty", Version::Jet4, u"qbt5173", u"", 45292.0, false},
        PasswordRow{"ChineseJet4", Version::Jet4, u"子程序口令", u"子程序口令", 45678.9, true},
        PasswordRow{"LongestJet4", Version::Jet4, u"abcdefghij0123456789", u"abcdefghij0123456789",
                    40000.5, true},
        PasswordRow{"Jet3", Version::Jet3, u"qbt5173", u"qbt5173", 0.0, true},
        PasswordRow{"ChineseJet3", Version::Jet3, u"口令", u"口令", 0.0, true},
        PasswordRow{"AnotherJet3", Version::Jet3, u"qbt5173", u"qbt5174", 0.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JetHeader, PasswordSitsMaskedAtItsPlace)
{
    // Page 0 from 18H is masked with RC4 under C7 DA 39 6B; the Jet4
    // password is further XORed with the creation date's integer part.
    QString error;
    // A Jet4 header page with password AB and a date whose fraction is 0.75.
    const QByteArray page = jet::makeHeader(Version::Jet4, QStringLiteral("AB"), 45292.75, &error);
    ASSERT_EQ(page.size(), 4096);
    // Applying RC4 again with the same key restores the bytes, so masking a copy of the range
    // unmasks it.
    QByteArray plain = page;
    jet::rc4(jet::MaskKey, 4, reinterpret_cast<std::uint8_t*>(plain.data()) + 0x18, 128);
    // Unmasked, the date at 72H is the full double, fraction kept.
    EXPECT_EQ(qFromLittleEndian<double>(plain.constData() + 0x72), 45292.75);
    // 45292 = 0000B0ECH
    EXPECT_EQ(plain.mid(0x42, 6).toHex(' '), QByteArray("ad b0 42 00 ec b0"));
    // Offset 14H lies before the masked range and holds the little-endian word 1 for this Jet4
    // file.
    EXPECT_EQ(plain.mid(0x14, 4).toHex(), QByteArray("01000000"));
    // The signature at offset 4 is read from the page as written, showing it is never masked.
    EXPECT_EQ(page.mid(4, 15), QByteArray("Standard Jet DB"));
}

// --- the text form of the starter library ---------------------------------

TEST(LibrarySource, FieldsAndErrors)
{
    QList<codeaids::SubroutineRecord> recs;
    QString error;
    // Lines starting with # are skipped, @@ name opens a field and @@ ml opens a new record; field
    // lines are joined with CRLF, trailing blank lines are dropped, a leading tab is kept and
    // fields not mentioned stay empty.
    ASSERT_TRUE(codeaids::parseLibrarySource(
        QStringLiteral("# note\n\n@@ ml\nDADD\n@@ rk\nline 1\nline 2\n\n@@ cx\n\tRET\n\n@@ ml\nX\n"),
        recs, &error))
        << error.toStdString();
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[0].ml, QStringLiteral("DADD"));
    EXPECT_EQ(recs[0].rk, QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(recs[0].cx, QStringLiteral("\tRET"));
    EXPECT_EQ(recs[0].ck, QString());
    EXPECT_EQ(recs[1].ml, QStringLiteral("X"));

    // Refused: a field before any ml, an unknown field name, text before the first field, and a
    // name running over two lines.
    for (const char* bad : {"@@ rk\nx\n", "@@ ml\nA\n@@ zz\n", "text\n@@ ml\nA\n", "@@ ml\nA\nB\n"}) {
        recs.clear();
        EXPECT_FALSE(codeaids::parseLibrarySource(QString::fromUtf8(bad), recs, &error)) << bad;
    }
}

} // namespace
