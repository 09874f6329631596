/*
 * Checks the assembler source layout. FormatSourceLine sorts a raw line into Line, LabelAlone or
 * Dropped and rewrites it upper-cased with tabs between fields, and isEndLine decides which lines
 * end the program. FormatSourceFile and formatSourceText apply both to a whole file stored as GBK:
 * they join a lone label to the next statement, drop everything after the end line, write CRLF
 * line ends and finish with an end line and a blank line. Further tests cover repeated formatting,
 * bytes GBK cannot decode, a missing file, and isCanonicalLine accepting only lines the layout
 * leaves unchanged.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include "common/SourceLayout.h"
#include "common/TextFile.h"
#include "support/Rows.h"

using namespace sourcelayout;

namespace {

using rows::PrintTo;

// PrintTo prints the raw line, so a failure shows the input.
struct LineCase {
    const char* raw;
    LineKind kind;
    const char* text;
};

void PrintTo(const LineCase& r, std::ostream* os)
{
    *os << r.raw;
}

class FormatLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FormatLine, Rewrites)
{
    const LineCase& c = GetParam();
    // Tracing "loop: mov a,#1 ; set a": the label stays at column zero and each blank run becomes
    // one tab. The blank before ';' becomes a tab, the comment is upper-cased too, and a line
    // without a label starts with a tab.
    const FormattedLine r = FormatSourceLine(QString::fromUtf8(c.raw));
    EXPECT_EQ(r.kind, c.kind) << c.raw;
    EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.raw;
}

// Full-width comma, semicolon and colon become ASCII, even inside comments. Quotes do not protect
// blanks, existing tabs are kept, blank-only lines are Dropped, and "A:B:" is LabelAlone with a
// tab placed between the labels.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormatLine,
    ::testing::Values(
        LineCase{"loop: mov a,#1 ; set a", LineKind::Line, "LOOP:\tMOV\tA,#1\t;SET\tA"},
        LineCase{"loop:", LineKind::LabelAlone, "LOOP:"},
        LineCase{"  mov a , b", LineKind::Line, "\tMOV\tA\t,B"},
        LineCase{"MOV A , #1", LineKind::Line, "\tMOV\tA\t,#1"},
        LineCase{"start: mov a,#0 ; init: clear a", LineKind::Line,
                 "START:\tMOV\tA,#0\t;INIT:\tCLEAR\tA"},
        LineCase{";loop:", LineKind::Line, "\t;LOOP:"},
        LineCase{"mov a，b；注释：x", LineKind::Line, "\tMOV\tA,B\t;注释:X"},
        LineCase{"x：", LineKind::LabelAlone, "X:"},
        LineCase{"db 'a b'", LineKind::Line, "\tDB\t'A\tB'"},
        LineCase{"", LineKind::Dropped, ""},
        LineCase{"    ", LineKind::Dropped, ""},
        LineCase{"\t\t", LineKind::Dropped, ""},
        LineCase{"mov a,\t#1", LineKind::Line, "\tMOV\tA,\t#1"},
        LineCase{"nop\t", LineKind::Line, "\tNOP\t"},
        LineCase{"结束", LineKind::Line, "\t结束"},
        LineCase{"A:B:", LineKind::LabelAlone, "A:\tB:"},
        // Upper-casing never changes the length (ß has no one-letter upper form).
        LineCase{"db ß", LineKind::Line, "\tDB\tß"}),
    rows::byPrint);

struct EndCase {
    const char* raw;
    bool end;
};

void PrintTo(const EndCase& r, std::ostream* os)
{
    *os << r.raw;
}

class EndLine : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndLine, Recognised)
{
    // Only "END" or "end" counts, in one case throughout, with optional blanks or a label before
    // it; 结束 also counts. Mixed case, a trailing blank, a word inside a comment or a longer word
    // such as SEND does not.
    EXPECT_EQ(isEndLine(QString::fromUtf8(GetParam().raw)), GetParam().end) << GetParam().raw;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EndLine,
    ::testing::Values(EndCase{"END", true}, EndCase{"end", true}, EndCase{" end", true},
                      EndCase{"\tend", true}, EndCase{"\tEND", true}, EndCase{"LOOP: END", true},
                      EndCase{"结束", true}, EndCase{"End", false}, EndCase{"eNd", false},
                      EndCase{"END ", false}, EndCase{"; wait for the end", false},
                      EndCase{"\tNOP\t;THE END", false}, EndCase{"SEND", false},
                      EndCase{"\tMOV\tA,#1", false}),
    rows::byPrint);

struct FileCase {
    const char* name;
    const char* input;
    const char* output;
};

class FormatFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(FormatFile, RewritesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.asm"));
    // The expected text is run through encodeGbk, so the rewritten file must be GBK bytes with
    // CRLF line ends.
    ASSERT_TRUE(textfile::writeText(path, QString::fromUtf8(GetParam().input)));
    ASSERT_EQ(FormatSourceFile(path), Rewrite::Done);
    QByteArray bytes;
    ASSERT_TRUE(textfile::readBytes(path, bytes));
    EXPECT_EQ(bytes, textfile::encodeGbk(QString::fromUtf8(GetParam().output)));
}

// A lone label is joined to the next statement, and a final label receives the end on its own
// line. Lines after a recognised end are cut, and an existing 结束 end line is kept instead of
// adding END. Lines that only look like an end are kept, and END is appended after them. CR, LF
// and CRLF each end a line.
INSTANTIATE_TEST_SUITE_P(
    Files, FormatFile,
    ::testing::Values(
        FileCase{"Simple", "mov a,#1", "\tMOV\tA,#1\r\n\tEND\r\n\r\n"},
        FileCase{"Empty", "", "\tEND\r\n\r\n"},
        FileCase{"LabelThenStatement", "loop:\r\n  mov a , b\r\nend\r\n",
                 "LOOP:\tMOV\tA\t,B\r\n\tEND\r\n\r\n"},
        FileCase{"LabelLastWithoutEnd", "nop\r\nloop:", "\tNOP\r\nLOOP:\tEND\r\n\r\n"},
        FileCase{"LabelBeforeEnd", "loop:\r\nend\r\nnop\r\n", "LOOP:\tEND\r\n\r\n"},
        FileCase{"EndCutsRest", "nop\r\n end\r\nmov a,b\r\n", "\tNOP\r\n\tEND\r\n\r\n"},
        FileCase{"TabEnd", "nop\r\n\tend\r\nx\r\n", "\tNOP\r\n\tEND\r\n\r\n"},
        FileCase{"ChineseEnd", "nop\r\n结束\r\nnop\r\n", "\tNOP\r\n\t结束\r\n\r\n"},
        FileCase{"MixedCaseEndKeepsRest", "End\r\nnop\r\n", "\tEND\r\n\tNOP\r\n\tEND\r\n\r\n"},
        FileCase{"EndWithBlankKeepsRest", "END \r\nnop\r\n", "\tEND\r\n\tNOP\r\n\tEND\r\n\r\n"},
        FileCase{"CommentEndingInEndKeepsRest",
                 "nop ; wait for the end\r\nmov a,b\r\nend\r\n",
                 "\tNOP\t;WAIT\tFOR\tTHE\tEND\r\n\tMOV\tA,B\r\n\tEND\r\n\r\n"},
        FileCase{"EmptyLinesDrop", "\r\n   \r\n\t\r\nnop\r\n\r\nend",
                 "\tNOP\r\n\tEND\r\n\r\n"},
        FileCase{"LoneCrEndsLine", "nop\rnop\r\n", "\tNOP\r\n\tNOP\r\n\tEND\r\n\r\n"},
        FileCase{"LoneLfEndsLine", "nop\nx\nend\n", "\tNOP\r\n\tX\r\n\tEND\r\n\r\n"},
        FileCase{"TwoLabels", "a:\r\nb:\r\nnop\r\n", "A:B:\tNOP\r\n\tEND\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatFile, SecondApplicationChangesNothing)
{
    const QString src = QStringLiteral("loop: mov a,#1 ;x\r\n  djnz r0 , loop\r\nx:\r\nend\r\n");
    // Formatting already formatted text must change nothing.
    const QString once = formatSourceText(src);
    EXPECT_EQ(formatSourceText(once), once);
}

TEST(FormatFile, TwoLabelLineGainsTabOnceThenStays)
{
    // One pass joins the labels with no separator, giving "A:B:\tNOP". The second pass treats
    // "A:B:" as two labels and inserts a tab, and only the third pass leaves the text as it is.
    const QString once = formatSourceText(QStringLiteral("a:\r\nb:\r\nnop\r\n"));
    const QString twice = formatSourceText(once);
    EXPECT_EQ(twice, QStringLiteral("A:\tB:\tNOP\r\n\tEND\r\n\r\n"));
    EXPECT_EQ(formatSourceText(twice), twice);
}

TEST(FormatFile, GbkBytesOfChinesePunctuationAndEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.asm"));
    // "mov a,b；x" then "结束", written as GBK bytes.
    QByteArray in = "mov a,b\xA3\xBBx\r\n\xBD\xE1\xCA\xF8\r\n";
    // The expected bytes keep the end line's bytes unchanged and turn the full-width semicolon
    // into ';'.
    ASSERT_TRUE(textfile::writeBytes(path, in));
    ASSERT_EQ(FormatSourceFile(path), Rewrite::Done);
    QByteArray out;
    ASSERT_TRUE(textfile::readBytes(path, out));
    EXPECT_EQ(out, QByteArray("\tMOV\tA,B\t;X\r\n\t\xBD\xE1\xCA\xF8\r\n\r\n"));
}

// Bytes that are not GBK, or a letter whose upper case GBK has no code for:
// the rewrite keeps them where they stood, and nothing is lost.
TEST(FormatFile, TextGbkCannotHoldIsNeverDropped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u.asm"));
    // The input holds bytes that do not form GBK characters. They must come back at the same
    // places, while only the blanks become tabs and ASCII letters are upper-cased.
    ASSERT_TRUE(textfile::writeBytes(path, "nop ; \xE2\x82\xAC caf\xE9 \xFF\x80\r\nmov a,#1 ;\xB0"));
    EXPECT_EQ(FormatSourceFile(path), Rewrite::Done);
    QByteArray out;
    ASSERT_TRUE(textfile::readBytes(path, out));
    EXPECT_EQ(out, QByteArray("\tNOP\t;\xE2\x82\xAC\tCAF\xE9\t\xFF\x80\r\n\tMOV\tA,#1\t;\xB0\r\n"
                              "\tEND\r\n\r\n"));

    ASSERT_TRUE(textfile::writeText(path, QStringLiteral("nop ; lü\r\n")));
    EXPECT_EQ(FormatSourceFile(path), Rewrite::Done);
    ASSERT_TRUE(textfile::readBytes(path, out));
    // ü has no GBK capital, so it stays lower case while the l before it becomes L.
    EXPECT_EQ(textfile::decodeGbk(out), QStringLiteral("\tNOP\t;Lü\r\n\tEND\r\n\r\n"));
}

TEST(FormatFile, MissingFileFailsAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.asm"));
    QString err;
    // A missing file gives Failed and a non-empty error, and the file is not created.
    EXPECT_EQ(FormatSourceFile(path, &err), Rewrite::Failed);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Whatever the quick test accepts, the layout gives back unchanged.
TEST(IsCanonicalLine, AcceptsOnlyFixedPointsOfTheLayout)
{
    // A linear congruential generator with a fixed seed draws strings of 0 to 11 characters from
    // this alphabet, so every run checks the same 300000 strings.
    const char16_t alphabet[] = u"\t AaZ9:;,#@.中；：，";
    const int letters = int(std::size(alphabet)) - 1;
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of a power-of-two congruential generator repeat with short periods, so they
        // are shifted away.
        return seed >> 8;
    };
    int accepted = 0;
    for (int k = 0; k < 300000; ++k) {
        QString s;
        const int len = int(next() % 12);
        for (int i = 0; i < len; ++i)
            s += QChar(alphabet[next() % letters]);
        // Only accepted strings are checked: each one must format as a Line whose text is exactly
        // the input.
        if (!isCanonicalLine(s))
            continue;
        ++accepted;
        const sourcelayout::FormattedLine fl = sourcelayout::FormatSourceLine(s);
        ASSERT_EQ(fl.kind, sourcelayout::LineKind::Line) << s.toStdString();
        ASSERT_EQ(fl.text, s) << s.toStdString();
    }
    // At least 1000 acceptances are required, so the check above cannot pass by accepting nothing.
    EXPECT_GT(accepted, 1000);
    // Hand-written layout output, including a trailing tab and a bare end line, must also be
    // accepted.
    for (const char* line : {"\tMOV\tA,#12H\t;LOAD", "L1:\tNOP", "\t;A:B", "\tEND", "X:\tEQU\t30H\t"})
        EXPECT_TRUE(isCanonicalLine(QString::fromUtf8(line))) << line;
}

} // namespace
