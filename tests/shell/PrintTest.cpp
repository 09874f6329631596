// Printing the source and the viewer's text. Without a printer the text
// goes to a PDF file the user names, read back with poppler's pdftotext
// and pdffonts.

#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <vector>

#include "ShellFixture.h"
#include "common/TextFile.h"
#include "shell/Printing.h"
#include "shell/assembler.h"
#include "support/Rows.h"

using namespace shelltest;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

using rows::PrintTo;

const QString Replace = QStringLiteral("文件已存在！\r\n覆盖吗？");

std::string shown(const platform::MessageRequest& m)
{
    return QStringLiteral("%1 | %2 | icon %3 | buttons %4")
        .arg(m.text, m.title)
        .arg(int(m.icon))
        .arg(int(m.buttons))
        .toStdString();
}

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
        p.setOutputFormat(QPrinter::PdfFormat);
    }
    void TearDown() override
    {
        textfile::simulateDiskRoom(-1);
        ShellTest::TearDown();
    }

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
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
            .normalized(QString::NormalizationForm_KC);
    }
    QString pdfText() const { return pdfText(pdf); }
    QString pdfFonts() const { return run(QStringLiteral("pdffonts"), {pdf}); }
    int pdfPages() const
    {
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
    openSource(textfile::encodeGbk(QStringLiteral("START:\tMOV\tA,#1\t;中文注释\r\n\tEND\r\n")));
    printTo(&MDIForm1::print1_Click, pdf);
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("START:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A,#1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("中文注释"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("END"))) << text.toStdString();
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
    EXPECT_EQ(r.filter, QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*"));
    // Replacing is asked by the program's own box, not a second time by the dialog.
    EXPECT_FALSE(r.overwritePrompt);
    EXPECT_EQ(scripted().printSetupRequests, 0);
}

TEST_F(Printing, UntitledDocumentProposesNoName)
{
    frame().new1_Click();
    ASSERT_NE(editor(), nullptr);
    type("NOP");
    printTo(&MDIForm1::print2_Click, pdf);
    ASSERT_EQ(scripted().saveRequests.size(), 1);
    EXPECT_EQ(scripted().saveRequests[0].proposedName, QString());
    EXPECT_TRUE(pdfText().contains(QStringLiteral("NOP")));
}

TEST_F(Printing, ToolbarButtonPrintsUnsavedEditsInTheEditorsFont)
{
    openSource("\tNOP\r\n");
    box()->setSelStart(0);
    type("XYZZY");
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSizeF(13);
    f.setBold(true);
    box()->setFont(f);
    printTo(&MDIForm1::print2_Click, pdf);
    EXPECT_TRUE(pdfText().contains(QStringLiteral("XYZZY")));
    EXPECT_TRUE(pdfFonts().contains(QStringLiteral("DejaVuSansMono-Bold"))) << pdfFonts().toStdString();
}

TEST_F(Printing, LongTextRunsOverSeveralPages)
{
    QByteArray src;
    for (int i = 1; i <= 150; ++i)
        src += "LINE" + QByteArray::number(i) + "\r\n";
    openSource(src);
    printTo(&MDIForm1::print1_Click, pdf);
    const QString text = pdfText();
    EXPECT_GE(pdfPages(), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("LINE1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("LINE150")));
}

TEST_F(Printing, ListingPrintsTheViewersText)
{
    write(path("x.err"), textfile::encodeGbk(QStringLiteral("    汇编过程发现 1处错误。\r\n1\t第 2行\t错误\r\n")));
    scripted().files.push_back(path("x.err"));
    frame().ccxx_Click();
    ASSERT_TRUE(frame().isCommandEnabled("print3"));
    printTo(&MDIForm1::print3_Click, pdf);
    ASSERT_EQ(scripted().saveRequests.size(), 1);
    EXPECT_EQ(scripted().saveRequests[0].proposedName, path("x.pdf"));
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("汇编过程发现"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第 2行"))) << text.toStdString();
}

TEST_F(Printing, CancelledSaveDialogWritesAndSaysNothing)
{
    openSource("\tNOP\r\n");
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
    if (*r.writtenTo) {
        const QString target = path(r.writtenTo);
        EXPECT_TRUE(pdfText(target).contains(QStringLiteral("NOP")));
        ASSERT_FALSE(m.isEmpty());
        EXPECT_EQ(shown(m.back()), written(target));
        if (target != pdf)
            EXPECT_EQ(bytes(pdf), "older");
    } else {
        EXPECT_EQ(bytes(pdf), "older");
        EXPECT_EQ(m.size(), r.replaceQuestions);
    }
    if (r.picks.size() > 1)
        EXPECT_EQ(scripted().saveRequests[1].proposedName, pdf);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReplaceExisting,
    ::testing::Values(ReplaceRow{"YesReplaces", {Answer::Yes}, {"out.pdf"}, "out.pdf", 1},
                      ReplaceRow{"NoThenAnotherName", {Answer::No}, {"out.pdf", "new.pdf"}, "new.pdf", 1},
                      ReplaceRow{"NoThenCancel", {Answer::No}, {"out.pdf", ""}, "", 1},
                      ReplaceRow{"NoThenYes", {Answer::No, Answer::Yes}, {"out.pdf", "out.pdf"}, "out.pdf", 2}),
    rows::byName);

// Qt's warnings while a test runs, to catch a printer that refuses its
// settings ("Cannot be changed while printer is active").
QStringList g_warnings;
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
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
    if (QFileInfo(target).dir().exists()) {
        write(target, "older");
        scripted().answers.push_back(Answer::Yes);
    }
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);

    textfile::simulateDiskRoom(r.room);
    printTo(&MDIForm1::print1_Click, target);
    textfile::simulateDiskRoom(-1);
    ASSERT_FALSE(scripted().messages.isEmpty());
    EXPECT_EQ(shown(scripted().messages.back()), unwritable(target));
    EXPECT_EQ(bytes(target), QFileInfo(target).dir().exists() ? "older" : "<missing>");

    scripted().messages.clear();
    scripted().printSetups.push_back(true);
    frame().pset1_Click();
    printTo(&MDIForm1::print2_Click, pdf);
    qInstallMessageHandler(previous);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(shown(scripted().messages[0]), written(pdf));
    EXPECT_TRUE(pdfText().contains(QStringLiteral("NOP"))) << pdfText().toStdString();
    for (const QString& w : g_warnings)
        EXPECT_FALSE(w.contains(QStringLiteral("printer is active"))) << w.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Printing, PrintFailure,
                         ::testing::Values(FailureRow{"MissingFolder", "missing/out.pdf", -1},
                                           FailureRow{"FullDisk", "old.pdf", 100}),
                         rows::byName);

TEST_F(Printing, SetupDialogOpensOnTheProgramsPrinterAndCancelChangesNothing)
{
    printing::printer().setOutputFileName(pdf);
    scripted().printSetups.push_back(false);
    frame().pset1_Click();
    EXPECT_EQ(scripted().printSetupRequests, 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(printing::printer().outputFileName(), pdf);
}

} // namespace
