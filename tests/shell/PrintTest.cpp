// Printing the source and the viewer's text into a PDF, read back with
// poppler's pdftotext and pdffonts.

#include <QPrinter>
#include <QProcess>

#include "ShellFixture.h"
#include "common/TextFile.h"
#include "shell/Printing.h"
#include "shell/assembler.h"

using namespace shelltest;

namespace {

class Printing : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        pdf = path("out.pdf");
        QPrinter& p = printing::printer();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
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
    QString pdfText() const
    {
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .normalized(QString::NormalizationForm_KC);
    }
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

    QString pdf;
};

TEST_F(Printing, SourcePrintsItsLinesIncludingChinese)
{
    openSource(textfile::encodeGbk(QStringLiteral("START:\tMOV\tA,#1\t;中文注释\r\n\tEND\r\n")));
    frame().print1_Click();
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("START:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A,#1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("中文注释"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("END"))) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("START:")), text.indexOf(QStringLiteral("END")));
    EXPECT_TRUE(scripted().messages.isEmpty());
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
    frame().print2_Click();
    EXPECT_TRUE(pdfText().contains(QStringLiteral("XYZZY")));
    EXPECT_TRUE(pdfFonts().contains(QStringLiteral("DejaVuSansMono-Bold"))) << pdfFonts().toStdString();
}

TEST_F(Printing, LongTextRunsOverSeveralPages)
{
    QByteArray src;
    for (int i = 1; i <= 150; ++i)
        src += "LINE" + QByteArray::number(i) + "\r\n";
    openSource(src);
    frame().print1_Click();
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
    frame().print3_Click();
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("汇编过程发现"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第 2行"))) << text.toStdString();
}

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
    // Spoils the printer's output; gets the test's scratch folder.
    void (*spoil)(QPrinter&, const QString& dir);
};

void PrintTo(const FailureRow& r, std::ostream* os)
{
    *os << r.name;
}

class PrintFailure : public Printing, public ::testing::WithParamInterface<FailureRow> {};

// A failed print is reported; the next setup and print work.
TEST_P(PrintFailure, IsReportedAndTheNextSetupAndPrintWork)
{
    openSource("\tNOP\r\n\tEND\r\n");
    GetParam().spoil(printing::printer(), dir.path());
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);

    frame().print1_Click();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages[0].text, QStringLiteral("打印失败"));
    EXPECT_EQ(scripted().messages[0].title, QStringLiteral("信息"));
    EXPECT_EQ(scripted().messages[0].icon, platform::Icon::Information);
    EXPECT_EQ(scripted().messages[0].buttons, platform::Buttons::Ok);

    scripted().printSetups.push_back(true);
    scripted().printSetupFiles.push_back(pdf);
    frame().pset1_Click();
    frame().print2_Click();
    qInstallMessageHandler(previous);
    EXPECT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(pdfText().contains(QStringLiteral("NOP"))) << pdfText().toStdString();
    for (const QString& w : g_warnings)
        EXPECT_FALSE(w.contains(QStringLiteral("printer is active"))) << w.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Printing, PrintFailure,
    ::testing::Values(
        FailureRow{"UnwritableOutputPath",
                   [](QPrinter& p, const QString& dir) {
                       p.setOutputFileName(dir + QStringLiteral("/missing/out.pdf"));
                   }},
        // What a machine without a printer starts with.
        FailureRow{"NoPrinterAndNoFile",
                   [](QPrinter& p, const QString&) {
                       p.setOutputFormat(QPrinter::PdfFormat);
                       p.setOutputFileName(QString());
                       p.setOutputFormat(QPrinter::PdfFormat);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Printing, PrintingNeedsNoSetupFirst)
{
    openSource("\tMOV\tA,#1\r\n");
    frame().print1_Click();
    EXPECT_EQ(scripted().printSetupRequests, 0);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_TRUE(pdfText().contains(QStringLiteral("A,#1")));
}

TEST_F(Printing, SetupDialogOpensOnTheProgramsPrinterAndCancelChangesNothing)
{
    scripted().printSetups.push_back(false);
    frame().pset1_Click();
    EXPECT_EQ(scripted().printSetupRequests, 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(printing::printer().outputFileName(), pdf);
}

} // namespace
