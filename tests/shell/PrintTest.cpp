// Printing the source and the viewer's text. Without a printer the text
// goes to a PDF file the user names, read back with poppler's pdftotext
// and pdffonts.

#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "ShellFixture.h"
#include "common/TextFile.h"
#include "shell/Printing.h"
#include "shell/assembler.h"
#include "support/Rows.h"
#include "support/TextColumns.h"

using namespace shelltest;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

using rows::PrintTo;

// The program's overwrite question; ReplaceExisting counts the messages with exactly this text.
const QString Replace = QStringLiteral("文件已存在！\r\n覆盖吗？");

// Flattens a message into text, title, icon and buttons on one line, so a whole message is
// compared by one EXPECT and printed readably when it differs.
std::string shown(const platform::MessageRequest& m)
{
    return QStringLiteral("%1 | %2 | icon %3 | buttons %4")
        .arg(m.text, m.title)
        .arg(int(m.icon))
        .arg(int(m.buttons))
        .toStdString();
}

// The message expected after a successful print to pdf; unwritable below is its failure
// counterpart with a warning icon.
std::string written(const QString& pdf)
{
    return shown({QStringLiteral("已打印到 PDF 文件：\r\n\r\n") + pdf, QStringLiteral("信息"),
                  Icon::Information, Buttons::Ok});
}

std::string unwritable(const QString& pdf)
{
    return shown({QStringLiteral("打印失败，无法写入文件：\r\n\r\n") + pdf, QStringLiteral("信息"),
                  Icon::Exclamation, Buttons::Ok});
}

class Printing : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        pdf = path("out.pdf");
        // What a machine without a printer has.
        QPrinter& p = printing::printer();
        // The shared printer from printing::printer() keeps this format for the whole test, so
        // print commands end in a file.
        p.setOutputFormat(QPrinter::PdfFormat);
    }
    void TearDown() override
    {
        // -1 lifts the simulated disk limit that PrintFailure sets, so it cannot reach later
        // tests.
        textfile::simulateDiskRoom(-1);
        ShellTest::TearDown();
    }

    // Waits up to 30 seconds; if the tool does not finish, a marker text comes back that holds
    // none of the words the tests look for, so they fail instead of hanging.
    static QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000))
            return QStringLiteral("<%1 did not run>").arg(program);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // CJK fonts share some glyphs with the Kangxi radicals, and pdftotext may
    // map such a glyph back to the radical; NFKC folds it to the ideograph.
    static QString pdfText(const QString& file)
    {
        // -layout keeps words in their painted positions and - sends the text to standard output.
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
            .normalized(QString::NormalizationForm_KC);
    }
    QString pdfText() const { return pdfText(pdf); }
    QString pdfFonts() const { return run(QStringLiteral("pdffonts"), {pdf}); }
    int pdfPages() const
    {
        // pdftotext ends every page with a form feed, so counting them counts pages.
        return pdfText().count(QChar(u'\f'));
    }

    void openSource(const QByteArray& gbk)
    {
        write(path("a.asm"), gbk);
        openFile(path("a.asm"));
        ASSERT_NE(editor(), nullptr);
    }
    // The print command, its save dialog answered with file.
    void printTo(void (MDIForm1::*command)(), const QString& file)
    {
        scripted().files.push_back(file);
        (frame().*command)();
    }

    QString pdf;
};

TEST_F(Printing, SourcePrintsItsLinesIncludingChinese)
{
    // The source is stored as GBK bytes, so the Chinese comment must survive decoding on load as
    // well as printing.
    openSource(textfile::encodeGbk(QStringLiteral("START:\tMOV\tA,#1\t;中文注释\r\n\tEND\r\n")));
    printTo(&MDIForm1::print1_Click, pdf);
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("START:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A,#1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("中文注释"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("END"))) << text.toStdString();
    // START before END shows the lines are printed in file order.
    EXPECT_LT(text.indexOf(QStringLiteral("START:")), text.indexOf(QStringLiteral("END")));
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(shown(scripted().messages[0]), written(pdf));
}

// The save dialog proposes the document's name with ".pdf" in its folder.
TEST_F(Printing, SaveDialogProposesThePdfBesideTheDocument)
{
    openSource("\tNOP\r\n");
    printTo(&MDIForm1::print1_Click, pdf);
    ASSERT_EQ(scripted().saveRequests.size(), 1);
    const platform::FileRequest& r = scripted().saveRequests[0];
    EXPECT_EQ(r.title, QStringLiteral("打印到 PDF 文件"));
    EXPECT_EQ(r.proposedName, path("a.pdf"));
    EXPECT_EQ(r.defaultExt, QStringLiteral("pdf"));
    // The filter uses description|pattern pairs separated by bars.
    EXPECT_EQ(r.filter, QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*"));
    // Replacing is asked by the program's own box, not a second time by the dialog.
    EXPECT_FALSE(r.overwritePrompt);
    // Printing itself never opens the print setup dialog.
    EXPECT_EQ(scripted().printSetupRequests, 0);
}

TEST_F(Printing, UntitledDocumentProposesNoName)
{
    frame().new1_Click();
    ASSERT_NE(editor(), nullptr);
    type("NOP");
    printTo(&MDIForm1::print2_Click, pdf);
    ASSERT_EQ(scripted().saveRequests.size(), 1);
    // An untitled document has no path, so the dialog proposes an empty name.
    EXPECT_EQ(scripted().saveRequests[0].proposedName, QString());
    EXPECT_TRUE(pdfText().contains(QStringLiteral("NOP")));
}

TEST_F(Printing, ToolbarButtonPrintsUnsavedEditsInTheEditorsFont)
{
    openSource("\tNOP\r\n");
    // XYZZY is typed at the start and never saved, so finding it in the PDF shows the editor's
    // text is printed, not the file.
    box()->setSelStart(0);
    type("XYZZY");
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSizeF(13);
    f.setBold(true);
    box()->setFont(f);
    printTo(&MDIForm1::print2_Click, pdf);
    EXPECT_TRUE(pdfText().contains(QStringLiteral("XYZZY")));
    // pdffonts lists embedded fonts by name; the bold variant shows the editor's font, weight
    // included, reached the page.
    EXPECT_TRUE(pdfFonts().contains(QStringLiteral("DejaVuSansMono-Bold"))) << pdfFonts().toStdString();
}

TEST_F(Printing, LongTextRunsOverSeveralPages)
{
    QByteArray src;
    // 150 lines cannot fit on one page, so at least two form feeds are expected.
    for (int i = 1; i <= 150; ++i)
        src += "LINE" + QByteArray::number(i) + "\r\n";
    openSource(src);
    printTo(&MDIForm1::print1_Click, pdf);
    const QString text = pdfText();
    EXPECT_GE(pdfPages(), 2);
    // The newline tells LINE1 apart from LINE10 to LINE19 and LINE100 onward.
    EXPECT_TRUE(text.contains(QStringLiteral("LINE1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("LINE150")));
}

TEST_F(Printing, ListingPrintsTheViewersText)
{
    write(path("x.err"), textfile::encodeGbk(QStringLiteral("    汇编过程发现 1处错误。\r\n1\t第 2行\t错误\r\n")));
    // ccxx_Click opens the error file through the scripted file dialog, and the viewer it shows
    // enables print3.
    scripted().files.push_back(path("x.err"));
    frame().ccxx_Click();
    ASSERT_TRUE(frame().isCommandEnabled("print3"));
    printTo(&MDIForm1::print3_Click, pdf);
    ASSERT_EQ(scripted().saveRequests.size(), 1);
    // The proposed name follows the viewer's file, x.err giving x.pdf.
    EXPECT_EQ(scripted().saveRequests[0].proposedName, path("x.pdf"));
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("汇编过程发现"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第 2行"))) << text.toStdString();
}

TEST_F(Printing, CancelledSaveDialogWritesAndSaysNothing)
{
    openSource("\tNOP\r\n");
    // nullopt answers the save dialog with Cancel; afterwards the folder holds only the source.
    scripted().files.push_back(std::nullopt);
    frame().print1_Click();
    EXPECT_EQ(scripted().saveRequests.size(), 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.asm"});
}

// The file the setup dialog of a machine without a printer names (Qt's
// own print.pdf) is not written behind the user's back.
TEST_F(Printing, FileNamedInTheSetupIsNotWrittenSilently)
{
    openSource("\tNOP\r\n");
    write(path("print.pdf"), "someone's file");
    scripted().printSetups.push_back(true);
    // The setup dialog names print.pdf as output; the print must still ask for its own file and
    // leave print.pdf's bytes alone.
    scripted().printSetupFiles.push_back(path("print.pdf"));
    frame().pset1_Click();
    printTo(&MDIForm1::print1_Click, pdf);
    EXPECT_EQ(bytes(path("print.pdf")), "someone's file");
    EXPECT_TRUE(pdfText().contains(QStringLiteral("NOP")));
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(shown(scripted().messages[0]), written(pdf));
}

// An existing file: Yes replaces it, No goes back to the dialog, where the
// user may pick another name or cancel.
struct ReplaceRow {
    const char* name;
    std::vector<Answer> answers;
    std::vector<const char*> picks;   // the save dialog's answers; "" cancels
    const char* writtenTo;            // "" when nothing is written
    int replaceQuestions;
};

class ReplaceExisting : public Printing, public ::testing::WithParamInterface<ReplaceRow> {};

TEST_P(ReplaceExisting, AskedFirst)
{
    const ReplaceRow& r = GetParam();
    openSource("\tNOP\r\n");
    write(pdf, "older");
    for (Answer a : r.answers)
        scripted().answers.push_back(a);
    for (const char* pick : r.picks)
        scripted().files.push_back(*pick ? std::optional<QString>(path(pick)) : std::nullopt);
    frame().print1_Click();

    // One save dialog per pick: each No reopens the dialog.
    EXPECT_EQ(int(scripted().saveRequests.size()), int(r.picks.size()));
    const auto& m = scripted().messages;
    int questions = 0;
    for (const auto& box : m) {
        if (box.text == Replace) {
            ++questions;
            EXPECT_EQ(box.title, QStringLiteral("信息"));
            EXPECT_EQ(box.icon, Icon::Exclamation);
            EXPECT_EQ(box.buttons, Buttons::YesNo);
        }
    }
    EXPECT_EQ(questions, r.replaceQuestions);
    // When a file was written, the last message must be the success message for it, and a
    // different target leaves the old out.pdf untouched.
    if (*r.writtenTo) {
        const QString target = path(r.writtenTo);
        EXPECT_TRUE(pdfText(target).contains(QStringLiteral("NOP")));
        ASSERT_FALSE(m.isEmpty());
        EXPECT_EQ(shown(m.back()), written(target));
        if (target != pdf)
            EXPECT_EQ(bytes(pdf), "older");
    } else {
        EXPECT_EQ(bytes(pdf), "older");
        // Nothing written: the only messages are the replace questions, with no success or failure
        // message.
        EXPECT_EQ(m.size(), r.replaceQuestions);
    }
    // A reopened dialog proposes the previously chosen path again.
    if (r.picks.size() > 1)
        EXPECT_EQ(scripted().saveRequests[1].proposedName, pdf);
}

// NoThenYes asks twice because out.pdf is picked twice; the other rows ask once, on the first
// pick.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplaceExisting,
    ::testing::Values(ReplaceRow{"YesReplaces", {Answer::Yes}, {"out.pdf"}, "out.pdf", 1},
                      ReplaceRow{"NoThenAnotherName", {Answer::No}, {"out.pdf", "new.pdf"}, "new.pdf", 1},
                      ReplaceRow{"NoThenCancel", {Answer::No}, {"out.pdf", ""}, "", 1},
                      ReplaceRow{"NoThenYes", {Answer::No, Answer::Yes}, {"out.pdf", "out.pdf"}, "out.pdf", 2}),
    rows::byName);

// A word as pdftotext -bbox reads it from the page, in points.
struct PdfWord {
    QString text;
    // x0 and x1 are the left and right edges and y0 the top edge, all in points.
    double x0;
    double x1;
    double y0;
};

// The page's words, top to bottom, grouped into the lines they were
// painted on, each line left to right.
std::vector<std::vector<PdfWord>> pdfLines(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Captures xMin, yMin, xMax and the word's text in that order; yMax is matched but not kept.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (const QRegularExpressionMatch& m : word.globalMatch(html)) {
        QString text = m.captured(4);
        // &amp; is undone last, so an escaped &amp;lt; turns into the literal &lt; rather than <.
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // Folded to NFKC like pdfText, and stored as left, right and top from captures 1, 3 and 2.
        words.push_back({text.normalized(QString::NormalizationForm_KC), m.captured(1).toDouble(),
                         m.captured(3).toDouble(), m.captured(2).toDouble()});
    }
    // Stable, so words with the same top keep their order from the PDF.
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.y0 < b.y0; });
    std::vector<std::vector<PdfWord>> lines;
    for (const PdfWord& w : words) {
        // A word joins the current line when its top is at most 1 point below that line's first
        // word: tops 100.0 and 100.6 share a line, 100 and 112 do not.
        if (lines.empty() || w.y0 - lines.back().front().y0 > 1)
            lines.emplace_back();
        lines.back().push_back(w);
    }
    for (auto& l : lines)
        std::sort(l.begin(), l.end(), [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
    return lines;
}

// A word of a text line and the letter column it starts at, the columns
// the screen shows: a TAB goes on to the next multiple of eight, a Chinese
// character is two letters wide.
struct PlacedWord {
    QString text;
    int column;
    // Counts the TABs in the line ahead of the word.
    int tabsBefore;
};

std::vector<PlacedWord> placedWords(const QString& line)
{
    std::vector<PlacedWord> out;
    int column = 0;
    bool inWord = false;
    int tabs = 0;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t') || c == QLatin1Char(' ')) {
            inWord = false;
            if (c == QLatin1Char('\t')) {
                ++tabs;
                // A TAB always moves to the next multiple of eight, even from a stop: column 3
                // goes to 8 and column 8 to 16.
                column = (column / 8 + 1) * 8;
            } else {
                ++column;
            }
            continue;
        }
        if (!inWord)
            out.push_back({QString(), column, tabs});
        inWord = true;
        out.back().text += c;
        // Non-ASCII counts two columns; for TAB MOV TAB A,#0 TAB and a comment of five Chinese
        // characters, MOV lands at 8, A,#0 at 16 and the ten-column-wide comment at 24 with three
        // TABs before it.
        column += c.unicode() < 0x80 ? 1 : 2;
    }
    return out;
}

struct ColumnRow {
    const char* name;
    bool listing;        // the viewer's listing, else the editor's source
    int dpi;             // 0: the printer's own resolution
    bool printerDevice;  // painted on a QPrinter writing PDF, else by the print command
};

class PrintedColumns : public Printing, public ::testing::WithParamInterface<ColumnRow> {
protected:
    void SetUp() override
    {
        Printing::SetUp();
        // The shared printer outlives the test, so its resolution is kept here and put back in
        // TearDown after rows that change it.
        ownDpi = printing::printer().resolution();
    }
    void TearDown() override
    {
        printing::printer().setResolution(ownDpi);
        Printing::TearDown();
    }
    int ownDpi = 0;
};

// On paper the columns are those of the screen whatever the printer's
// resolution: the text after the first TAB starts 8 letters in, after the
// third 24, and no line breaks. The positions are read back from the PDF.
TEST_P(PrintedColumns, TabsStopEveryEightLettersAndNoLineWraps)
{
    const ColumnRow& r = GetParam();
    QString text;
    const RichTextBox* shownIn = nullptr;
    if (r.listing) {
        text = QString::fromLatin1(ostrelin::test::TabbedListing);
        write(path("x.lst"), ostrelin::test::TabbedListing);
        scripted().files.push_back(path("x.lst"));
        frame().lst_Click();
        ASSERT_NE(wm().ifLoaded<assembler>(), nullptr);
        shownIn = wm().ifLoaded<assembler>()->RichTextBox1;
    } else {
        text = QString::fromLatin1(ostrelin::test::TabbedSource) + QStringLiteral("\tMOV\tA,#0\t;累加器清零\r\n");
        openSource(textfile::encodeGbk(text));
        shownIn = box();
    }
    // The box must hold exactly the text the expected columns are computed from.
    ASSERT_EQ(shownIn->Text(), text);

    if (r.printerDevice) {
        // With no dpi in the row this HighResolution printer is asserted to be at 1200 dpi;
        // printText then paints the box's text in its font directly, without the command's
        // dialogs.
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        if (r.dpi)
            p.setResolution(r.dpi);
        ASSERT_EQ(p.resolution(), r.dpi ? r.dpi : 1200);
        ASSERT_TRUE(printing::printText(p, shownIn->Text(), shownIn->font()));
    } else {
        if (r.dpi)
            printing::printer().setResolution(r.dpi);
        // Through the command the shared printer is used, its resolution set first; one success
        // message must follow.
        ASSERT_EQ(printing::printer().resolution(), r.dpi ? r.dpi : 1200);
        printTo(r.listing ? &MDIForm1::print3_Click : &MDIForm1::print1_Click, pdf);
        ASSERT_EQ(scripted().messages.size(), 1);
        ASSERT_EQ(shown(scripted().messages[0]), written(pdf));
    }

    std::vector<std::vector<PlacedWord>> expected;
    for (const QString& line : textfile::splitLines(text)) {
        // Lines with no words, such as empty ones, leave nothing on the page and are skipped.
        if (!placedWords(line).empty())
            expected.push_back(placedWords(line));
    }
    const std::vector<std::vector<PdfWord>> lines = pdfLines(pdf);
    QStringList painted;
    for (const auto& l : lines) {
        QStringList ws;
        for (const PdfWord& w : l)
            ws << w.text;
        painted << ws.join(QLatin1Char(' '));
    }
    // Equal line counts mean no line was wrapped or lost; the painted words are printed when they
    // differ.
    ASSERT_EQ(lines.size(), expected.size()) << painted.join(QLatin1Char('\n')).toStdString();

    // One letter's width, from the painted ASCII words.
    std::vector<double> widths;
    for (const auto& l : lines) {
        for (const PdfWord& w : l) {
            // Only all-ASCII words give the width of one letter, since a Chinese character is two
            // wide; the median taken by nth_element is not moved by a few odd words.
            if (std::all_of(w.text.begin(), w.text.end(), [](QChar c) { return c.unicode() < 0x80; }))
                widths.push_back((w.x1 - w.x0) / double(w.text.size()));
        }
    }
    ASSERT_FALSE(widths.empty());
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    const double letter = widths[widths.size() / 2];
    // A Latin letter must be about half the point size wide, for example 5 points for a 10-point
    // font, within half a point.
    EXPECT_NEAR(letter, shownIn->font().pointSizeF() / 2, 0.5) << "a Latin letter is half the size wide";

    // Where column 0 lies on the page: from the words before a line's first TAB.
    double left = -1;
    for (size_t i = 0; i < lines.size() && left < 0; ++i) {
        // Column 0 comes from the first line whose words all matched and whose first word has no
        // TAB before it: with x0 at 72 points, column 2 and a 5-point letter, left is 62.
        if (lines[i].size() == expected[i].size() && expected[i].front().tabsBefore == 0)
            left = lines[i].front().x0 - expected[i].front().column * letter;
    }
    ASSERT_GE(left, 0);

    int afterFirstTab = 0;
    int afterThirdTab = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<PdfWord>& got = lines[i];
        const std::vector<PlacedWord>& want = expected[i];
        ASSERT_EQ(got.size(), want.size()) << painted[qsizetype(i)].toStdString();
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].text, want[k].text) << painted[qsizetype(i)].toStdString();
            // Each word must start within half a letter of its screen column; with left 62 and
            // letter 5, a word at x0 142 is at column 16.
            EXPECT_NEAR((got[k].x0 - left) / letter, want[k].column, 0.5)
                << want[k].text.toStdString() << " in " << painted[qsizetype(i)].toStdString();
            afterFirstTab += want[k].tabsBefore == 1;
            afterThirdTab += want[k].tabsBefore == 3;
        }
    }
    // Both counts above zero show the text really used the first and third tab stops.
    EXPECT_GT(afterFirstTab, 0);
    EXPECT_GT(afterThirdTab, 0);
}

// Source and listing, printed through the commands and straight on a QPrinter, at the printer's
// own resolution and at lower ones.
INSTANTIATE_TEST_SUITE_P(
    Printing, PrintedColumns,
    ::testing::Values(ColumnRow{"SourceAtThePrintersResolution", false, 0, false},
                      ColumnRow{"SourceAt300Dpi", false, 300, false},
                      ColumnRow{"SourceAt96Dpi", false, 96, false},
                      ColumnRow{"ListingAtThePrintersResolution", true, 0, false},
                      ColumnRow{"ListingAt300Dpi", true, 300, false},
                      ColumnRow{"ListingAt96Dpi", true, 96, false},
                      ColumnRow{"SourceOnAPrinterAtItsResolution", false, 0, true},
                      ColumnRow{"SourceOnAPrinterAt96Dpi", false, 96, true},
                      ColumnRow{"ListingOnAPrinterAtItsResolution", true, 0, true},
                      ColumnRow{"ListingOnAPrinterAt300Dpi", true, 300, true}),
    rows::byName);

// Qt's warnings while a test runs, to catch a printer that refuses its
// settings ("Cannot be changed while printer is active").
QStringList g_warnings;
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Only warnings are collected; while installed, other message types are dropped.
    if (type == QtWarningMsg)
        g_warnings << text;
}

struct FailureRow {
    const char* name;
    const char* file;  // the save dialog's answer
    qint64 room;       // write budget, -1 for none
};

class PrintFailure : public Printing, public ::testing::WithParamInterface<FailureRow> {};

// A PDF that cannot be written is reported and an older file kept; the
// next setup and print work.
TEST_P(PrintFailure, IsReportedAndTheNextSetupAndPrintWork)
{
    const FailureRow& r = GetParam();
    openSource("\tNOP\r\n\tEND\r\n");
    const QString target = path(r.file);
    // Where the folder exists, an older file is put in the way and Yes is queued for the replace
    // question.
    if (QFileInfo(target).dir().exists()) {
        write(target, "older");
        scripted().answers.push_back(Answer::Yes);
    }
    g_warnings.clear();
    // Installed for both prints and removed only after the second, so warnings raised by either
    // are checked at the end.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);

    // The disk limit covers only the failing print and is lifted at once, so the second print has
    // full room.
    textfile::simulateDiskRoom(r.room);
    printTo(&MDIForm1::print1_Click, target);
    textfile::simulateDiskRoom(-1);
    ASSERT_FALSE(scripted().messages.isEmpty());
    EXPECT_EQ(shown(scripted().messages.back()), unwritable(target));
    // The failed print must leave the older file's bytes intact, and in a missing folder no file
    // appears.
    EXPECT_EQ(bytes(target), QFileInfo(target).dir().exists() ? "older" : "<missing>");

    scripted().messages.clear();
    scripted().printSetups.push_back(true);
    // A confirmed setup followed by a toolbar print to pdf must succeed, with no warning that the
    // printer was still active.
    frame().pset1_Click();
    printTo(&MDIForm1::print2_Click, pdf);
    qInstallMessageHandler(previous);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(shown(scripted().messages[0]), written(pdf));
    EXPECT_TRUE(pdfText().contains(QStringLiteral("NOP"))) << pdfText().toStdString();
    for (const QString& w : g_warnings)
        EXPECT_FALSE(w.contains(QStringLiteral("printer is active"))) << w.toStdString();
}

// MissingFolder names a folder that does not exist; FullDisk gives the write a 100-byte budget.
INSTANTIATE_TEST_SUITE_P(Printing, PrintFailure,
                         ::testing::Values(FailureRow{"MissingFolder", "missing/out.pdf", -1},
                                           FailureRow{"FullDisk", "old.pdf", 100}),
                         rows::byName);

TEST_F(Printing, SetupDialogOpensOnTheProgramsPrinterAndCancelChangesNothing)
{
    // Cancelling the setup dialog leaves the printer's output file name as it was, with no
    // message.
    printing::printer().setOutputFileName(pdf);
    scripted().printSetups.push_back(false);
    frame().pset1_Click();
    EXPECT_EQ(scripted().printSetupRequests, 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(printing::printer().outputFileName(), pdf);
}

} // namespace
