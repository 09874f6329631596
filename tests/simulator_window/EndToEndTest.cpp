// One session: type a program, assemble it, simulate it on the assembler's
// question, step, run and stop, run to a breakpoint, close.

#include "SimWindowFixture.h"

#include "asm/asmform.h"
#include "shell/editForm.h"
#include "simulator/Views.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBlock>

using namespace simwin;

namespace {

TEST_F(SimWindowTest, TypeAssembleSimulateAndClose)
{
    // Opens an empty, untitled editor document.
    main->new1_Click();
    editForm* editor = wm().ifLoaded<editForm>();
    ASSERT_NE(editor, nullptr);
    // Typed key by key, each line ended with Return, as a user would enter them.
    for (const char* line : {"START:\tMOV\tR7,#3", "LOOP:\tINC\tA", "\tDJNZ\tR7,LOOP", "\tMOV\tP1,A",
                             "\tSJMP\tSTART"}) {
        QTest::keyClicks(editor->RichTextBox1, QString::fromLatin1(line));
        QTest::keyClick(editor->RichTextBox1, Qt::Key_Return);
    }

    // Scripted answers and file names are consumed in order by the prompts and dialogs that
    // follow: this Yes and path serve the save of the untitled document.
    scripted().answers.push_back(Answer::Yes); // save the untitled document
    scripted().files.push_back(path(QStringLiteral("prog.asm")));
    // The test requires the command to be found and run.
    ASSERT_TRUE(main->trigger(QStringLiteral("assembler51")));
    asmform* dialog = wm().ifLoaded<asmform>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Text1->text(), path(QStringLiteral("prog.asm")));
    // Names the code image that the assembly writes and the simulator then loads.
    dialog->Text2->setText(path(QStringLiteral("prog.bin")));
    // Answers the question asked after the assembly, opening the simulator on the new image.
    scripted().answers.push_back(Answer::Yes); // simulate
    dialog->Command3->click();

    emluator* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Module1::CurrentFile, path(QStringLiteral("prog.bin")));
    EXPECT_EQ(wm().loadedNames(), QStringList{QStringLiteral("emluator")});
    // While the simulator is open, the Open, Save and Run command groups are all off.
    EXPECT_TRUE(groupIs(G::Open, false) && groupIs(G::Save, false) && groupIs(G::Run, false));
    const sim::EmulatorCore& m = machine();
    // Nine matches the byte count of the five instructions.
    EXPECT_EQ(m.ProgramEnd, 9);

    // Step: MOV R7,#3 then INC A.
    w->Command4->click();
    w->Command4->click();
    // Box 7 shows the PC, box 3 the registers and box 5 the SFRs; after two steps R7 is 3 and A is
    // 1.
    EXPECT_EQ(box(w, 7), QStringLiteral("0003"));
    EXPECT_TRUE(box(w, 3).contains(QStringLiteral(" R7:   03")));
    EXPECT_TRUE(box(w, 5).contains(QStringLiteral("A:    01")));

    // Run and stop.
    w->Command3->click();
    // Command3 toggles between running and stopped and changes its caption with each click.
    EXPECT_EQ(w->Command3->text(), QStringLiteral("停止运行"));
    // Gives the run some time before it is stopped.
    QTest::qWait(5);
    w->Command3->click();
    EXPECT_EQ(w->Command3->text(), QStringLiteral("全速运行"));
    EXPECT_EQ(box(w, 7), sim::views::pcText(m.PC));

    // A breakpoint on MOV P1,A, then a run to it from the start.
    RichTextBox* listing = w->Text1[0];
    listing->setTextCursor(QTextCursor(listing->document()->findBlockByNumber(3 - w->VScroll2->value())));
    w->Text1_MouseDown(0);
    w->Command2->click();
    // Box 8 shows the breakpoint address picked from the listing.
    EXPECT_EQ(box(w, 8), QStringLiteral("0005"));
    w->Command1->click();
    EXPECT_EQ(box(w, 8), QStringLiteral("0005"));
    // Runs to the breakpoint: the loop has counted R7 down from 3 to 0 by the time PC reaches
    // 0005H.
    w->Command6->click();
    EXPECT_FALSE(w->running());
    EXPECT_EQ(m.PC, 0x0005);
    EXPECT_EQ(box(w, 7), QStringLiteral("0005"));
    EXPECT_TRUE(box(w, 3).contains(QStringLiteral(" R7:   00")));
    EXPECT_TRUE(box(w, 5).contains(QStringLiteral("A:    ")));
    w->Command4->click();
    // One more step stores A into P1, and pin 8's caption follows bit 0 of P1.
    EXPECT_EQ(w->Command10[8]->text(), m.InternalRam[sim::reg::P1] & 1 ? QStringLiteral("1") : QStringLiteral("0"));

    // Closing the window gives the Open and Run groups back, while Save stays off because no
    // document is left open.
    w->subWindow()->close();
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(groupIs(G::Open, true));
    EXPECT_TRUE(groupIs(G::Save, false));
    EXPECT_TRUE(groupIs(G::Run, true));
    // The unscripted count must still be 0 at the end of the session.
    EXPECT_TRUE(scripted().unscripted == 0);
}

} // namespace
