// The tutorial (帮助 → Brantel) done as it says: each of its three programs,
// pasted into a new document, saved, assembled and run in the simulator,
// does what the text describes, and the initialisation lines it takes from
// the baud-rate generator are the ones the generator gives.

#include "SimWindowFixture.h"

#include "asm/asmform.h"
#include "codeaids/szbtl.h"
#include "shell/assembler.h"
#include "shell/editForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <bit>

using namespace simwin;

namespace {

QString tutorialHtml()
{
    QFile f(QStringLiteral(OSTRELIN_HELP_SOURCE "/Brantel.html"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString unescape(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// The texts of the page's <pre class="..."> blocks, in order, as a reader
// copies them (the line end after the opening tag is not part of it).
QStringList blocks(const char* cls)
{
    const QRegularExpression pre(QStringLiteral("<pre class=\"%1\">\\n?(.*?)</pre>").arg(QLatin1String(cls)),
                                 QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    const QString html = tutorialHtml();
    for (auto it = pre.globalMatch(html); it.hasNext();)
        out << unescape(it.next().captured(1));
    return out;
}

// A line with its runs of blanks and TABs made one blank, for comparing
// statements however they are spaced.
QString words(const QString& line)
{
    return line.simplified();
}

class Tutorial : public SimWindowTest {
protected:
    void SetUp() override
    {
        SimWindowTest::SetUp();
        programs = blocks("asm");
        ASSERT_EQ(programs.size(), 3);
        main->show();
    }

    // 文件 → 新建, the program pasted in, 文件 → 保存 as name.asm.
    void pasteAndSave(const QString& program, const QString& name)
    {
        scripted().clipboard = program;
        ASSERT_TRUE(main->trigger(QStringLiteral("new1")));
        ASSERT_TRUE(main->trigger(QStringLiteral("paste1")));
        scripted().files.push_back(path(name + QStringLiteral(".asm")));
        ASSERT_TRUE(main->trigger(QStringLiteral("save1")));
        ASSERT_EQ(main->DocumentPath, path(name + QStringLiteral(".asm")));
    }

    // 编译 → 汇编 → MCS51_汇编 on the document, into name.bin, answering
    // the question that follows.
    void assemble(const QString& name, Answer answer)
    {
        ASSERT_TRUE(main->trigger(QStringLiteral("assembler51")));
        asmform* dialog = wm().ifLoaded<asmform>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Text1->text(), path(name + QStringLiteral(".asm")));
        dialog->Text2->setText(path(name + QStringLiteral(".bin")));
        scripted().answers.push_back(answer);
        dialog->Command3->click();
    }

    // A click on the listing line that holds the statement, scrolled into
    // the view first.
    static void clickLine(emluator* w, const QString& statement)
    {
        const sim::EmulatorCore& m = machine();
        for (int line = 0; line < m.ListingCount; ++line) {
            if (!words(m.listingLine(line)).contains(statement))
                continue;
            w->VScroll2->setValue(std::min(line, w->VScroll2->maximum()));
            RichTextBox* listing = w->Text1[0];
            const QTextBlock b = listing->document()->findBlockByNumber(line - w->VScroll2->value());
            ASSERT_TRUE(words(b.text()).contains(statement));
            listing->setTextCursor(QTextCursor(b));
            w->Text1_MouseDown(0);
            return;
        }
        ADD_FAILURE() << "no listing line holds " << statement.toStdString();
    }

    void openFileFromMenu(const QString& file)
    {
        scripted().files.push_back(file);
        ASSERT_TRUE(main->trigger(QStringLiteral("open1")));
    }

    static QString pin(emluator* w, int port, int bit) { return w->Command10[size_t(port * 8 + bit)]->text(); }

    QStringList programs;
};

TEST_F(Tutorial, ProgramOneRunsALightAlongP1)
{
    pasteAndSave(programs[0], QStringLiteral("led"));
    assemble(QStringLiteral("led"), Answer::Yes);
    emluator* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(box(w, 7), QStringLiteral("0000"));

    w->Command4->click(); // MOV A,#0FEH
    EXPECT_TRUE(box(w, 5).contains(QStringLiteral("A:    FE")));
    EXPECT_EQ(box(w, 7), QStringLiteral("0002"));
    EXPECT_TRUE(words(sim::emulatorState().listingLine(sim::emulatorState().CurrentLine)).contains(QStringLiteral("LOOP:")));

    w->Command4->click(); // MOV P1,A: the first light
    EXPECT_EQ(machine().InternalRam[sim::reg::P1], 0xFE);
    EXPECT_EQ(pin(w, 1, 0), QStringLiteral("0"));
    for (int bit = 1; bit < 8; ++bit)
        EXPECT_EQ(pin(w, 1, bit), QStringLiteral("1")) << bit;

    w->Command4->click(); // RL A
    EXPECT_TRUE(box(w, 5).contains(QStringLiteral("A:    FD")));
    w->Command4->click(); // SJMP LOOP
    EXPECT_EQ(box(w, 7), QStringLiteral("0002"));
    w->Command4->click(); // MOV P1,A: the light moves up
    EXPECT_EQ(pin(w, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(pin(w, 1, 1), QStringLiteral("0"));

    // A full-speed run stops with exactly one light on.
    w->Command3->click();
    EXPECT_EQ(w->Command3->text(), QStringLiteral("停止运行"));
    QTest::qWait(20);
    w->Command3->click();
    EXPECT_EQ(w->Command3->text(), QStringLiteral("全速运行"));
    const int p1 = machine().InternalRam[sim::reg::P1];
    EXPECT_EQ(std::popcount(unsigned(~p1 & 0xFF)), 1) << p1;
    w->Command1->click();
    EXPECT_EQ(box(w, 7), QStringLiteral("0000"));
    EXPECT_TRUE(scripted().messageTexts() == QStringList{QStringLiteral("汇编成功，没有发现错误！\r\n仿真调试吗？")})
        << scripted().messageTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Tutorial, ProgramTwoFirstReportsItsMisspeltLabelThenSumsToBreakpoint)
{
    ASSERT_TRUE(programs[1].contains(QStringLiteral("NETX")));
    pasteAndSave(programs[1], QStringLiteral("sum"));
    assemble(QStringLiteral("sum"), Answer::Yes); // view the errors
    EXPECT_EQ(scripted().messageTexts().value(0), QStringLiteral("汇编过程发现 1处错误。\r\n查看出错信息吗？"));
    assembler* viewer = wm().ifLoaded<assembler>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Caption(), QStringLiteral("编译信息"));
    const QString report = viewer->RichTextBox1->Text();
    EXPECT_TRUE(report.startsWith(QStringLiteral("    汇编过程发现 1处错误。\r\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral(" 1\t第 6行\t标号未定义\r\n"))) << report.toStdString();

    // 文件 → 打开, NETX made NEXT, saved and assembled again.
    viewer->subWindow()->close();
    openFileFromMenu(path(QStringLiteral("sum.asm")));
    RichTextBox* text = wm().ifLoaded<editForm>()->RichTextBox1;
    const QTextCursor misspelt = text->document()->find(QStringLiteral("NETX"));
    ASSERT_FALSE(misspelt.isNull());
    text->setTextCursor(misspelt);
    QTest::keyClicks(text, QStringLiteral("NEXT"));
    ASSERT_TRUE(main->trigger(QStringLiteral("save1")));
    assemble(QStringLiteral("sum"), Answer::Yes);
    emluator* w = window();
    ASSERT_NE(w, nullptr) << scripted().messageTexts().join(u'|').toStdString();

    // The breakpoint on MOV 30H,A, a reset, and a run to it.
    clickLine(w, QStringLiteral("MOV 30H,A"));
    EXPECT_EQ(box(w, 7), QStringLiteral("0007"));
    w->Command2->click();
    EXPECT_EQ(w->Command2->text(), QStringLiteral("清除断点"));
    EXPECT_EQ(box(w, 8), QStringLiteral("0007"));
    EXPECT_EQ(machine().listingLine(machine().BreakpointLine).at(1), u'*');
    w->Command1->click();
    EXPECT_EQ(box(w, 7), QStringLiteral("0000"));
    w->Command6->click();
    EXPECT_EQ(box(w, 7), QStringLiteral("0007"));
    EXPECT_TRUE(box(w, 5).contains(QStringLiteral("A:    37")));
    EXPECT_TRUE(box(w, 3).contains(QStringLiteral(" R7:   00")));
    w->Command4->click(); // MOV 30H,A
    EXPECT_TRUE(box(w, 2).contains(QStringLiteral("30H: 37 ")));
    EXPECT_EQ(scripted().messageTexts().size(), 2);
}

TEST_F(Tutorial, ProgramThreeSendsHelloAtTheGeneratedBaudRate)
{
    // The seven lines the baud-rate generator gives for mode 1, 12 MHz and
    // 2400 baud, picked in the tutorial's order, are the page's and the
    // program's.
    ASSERT_TRUE(main->trigger(QStringLiteral("btlsz")));
    szbtl* generator = wm().ifLoaded<szbtl>();
    ASSERT_NE(generator, nullptr);
    const auto pick = [](QComboBox* c, const char* entry) {
        const int i = c->findText(QString::fromLatin1(entry));
        ASSERT_GE(i, 0) << entry;
        c->setCurrentIndex(i);
        emit c->activated(i);
    };
    pick(generator->Combo2, "1");
    pick(generator->Combo1, "12");
    pick(generator->Combo3, "2400");
    EXPECT_EQ(generator->text1(1), QStringLiteral("2"));
    EXPECT_EQ(generator->text1(2), QStringLiteral("F3H"));
    EXPECT_EQ(generator->text1(3), QStringLiteral("F3H"));
    const QStringList generated = generator->text1(4).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList shown = blocks("init").value(0).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(generated, shown);
    QStringList statements;
    for (const QString& line : programs[2].split(u'\n'))
        statements << words(line.section(u';', 0, 0));
    for (const QString& line : generated)
        EXPECT_TRUE(statements.contains(words(line))) << line.toStdString();
    EXPECT_TRUE(scripted().messages.isEmpty());

    pasteAndSave(programs[2], QStringLiteral("hello"));
    assemble(QStringLiteral("hello"), Answer::Yes);
    emluator* w = window();
    ASSERT_NE(w, nullptr);
    w->TabStrip2->setCurrentIndex(1); // 串行发送
    w->Combo1->setCurrentIndex(w->Combo1->findText(QStringLiteral("12")));
    clickLine(w, QStringLiteral("DONE: SJMP DONE"));
    w->Command2->click();
    w->Command1->click();
    w->Command6->click();
    EXPECT_TRUE(words(machine().listingLine(machine().CurrentLine)).contains(QStringLiteral("DONE: SJMP DONE")));
    EXPECT_EQ(w->Text2[0]->toPlainText().simplified(), QStringLiteral("48 45 4C 4C 4F"));
    EXPECT_EQ(w->Text2[1]->toPlainText(), QStringLiteral("1"));
    EXPECT_EQ(w->Text2[2]->toPlainText(), QStringLiteral("2403.84375"));
    EXPECT_EQ(scripted().messageTexts().size(), 1); // the assembler's question only

    // At SEND the stack holds LCALL's return address, that of INC DPTR.
    w->Command2->click(); // 清除断点
    clickLine(w, QStringLiteral("SEND: MOV SBUF,A"));
    w->Command2->click();
    w->Command1->click();
    w->Command6->click();
    int incDptr = -1;
    for (int line = 0; line < machine().ListingCount; ++line) {
        if (words(machine().listingLine(line)).contains(QStringLiteral("INC DPTR")))
            incDptr = machine().hex_bin(line);
    }
    ASSERT_GT(incDptr, 0);
    EXPECT_EQ(machine().InternalRam[sim::reg::SP], 0x09);
    EXPECT_EQ(machine().InternalRam[0x08], incDptr & 0xFF);
    EXPECT_EQ(machine().InternalRam[0x09], incDptr >> 8);
}

// Without SETB TR1 every byte sent brings the tutorial's warning.
TEST_F(Tutorial, ProgramThreeWithoutStartingTimerOneWarns)
{
    QString program = programs[2];
    program.remove(QRegularExpression(QStringLiteral("\\n[ \\t]*SETB[ \\t]+TR1[^\\n]*")));
    ASSERT_FALSE(program.contains(QStringLiteral("TR1")));
    pasteAndSave(program, QStringLiteral("hello"));
    assemble(QStringLiteral("hello"), Answer::Yes);
    emluator* w = window();
    ASSERT_NE(w, nullptr);
    clickLine(w, QStringLiteral("DONE: SJMP DONE"));
    w->Command2->click();
    w->Command1->click();
    w->Command6->click();
    const QStringList texts = scripted().messageTexts();
    EXPECT_EQ(texts.count(QStringLiteral("波特率发生器（定时器1）未启动！")), 5) << texts.join(u'|').toStdString();
}

} // namespace
