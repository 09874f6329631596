/*
 * Supplies a fixture and a list of rows, each naming one window state of the program with a
 * function that brings it up, for tests that run over every window. SetUp points the
 * scratch-directory setting at the test directory, shows the frame and processes pending events
 * before any row opens its window. A row either triggers a frame command by name through run, or
 * calls a helper that writes input files into the test directory and drives a window into one
 * mode. everyWindow builds the list, adding one simulator row per upper tab 0–4 and per lower tab
 * 1–2, and windowRowName gives gtest each row's name.
 */
#pragma once
// Every window of the program, each in each of its modes: the rows that
// the tests of all windows walk.

#include <QTabBar>
#include <functional>
#include <vector>

#include "ShellFixture.h"
#include "asm/AsmState.h"
#include "asm/Assemble51.h"
#include "asm/AssemblyRun.h"
#include "asm/asmform.h"
#include "codeaids/szbtl.h"
#include "codeaids/StarterLibrary.h"
#include "disassembler/zhform.h"
#include "platform/Settings.h"
#include "shell/cazaozf.h"
#include "shell/cazaozl.h"
#include "simulator/emluator.h"

namespace shelltest {

class EveryWindow : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        platform::overrideSetting(QString::fromLatin1(platform::keys::ScratchDir), dir.path());
        frame().show();
        QApplication::processEvents();
    }

    // The command name is streamed into the failure message, so a command the frame cannot trigger
    // shows which row it came from.
    void run(const char* command) { EXPECT_TRUE(frame().trigger(QString::fromLatin1(command))) << command; }

    void openEditor()
    {
        write(path("e.asm"), "\tMOV\tA,#1\r\n\tEND\r\n");
        openFile(path("e.asm"));
    }

    void openViewer()
    {
        // The viewer is given v.lst, a one-line listing, through the scripted file list before lst
        // runs.
        write(path("v.lst"), "  0000  7401\t   \t 1\t\tMOV\tA,#1\r\n");
        scripted().files.push_back(path("v.lst"));
        run("lst");
    }

    void openLibrary(const char* command)
    {
        // Both library tables, ddys and fdys, hold the same single record, so zcx1 and zcx2 each
        // find a row. The database is written as Jet 4 into zcx.mdb in the test directory, and a
        // failed write stops the helper with its error text.
        const codeaids::SubroutineRecord r{QStringLiteral("双字节乘法"), QStringLiteral("入口：R2R3"),
                                           QStringLiteral("出口：R4R5"), QStringLiteral("A、B"),
                                           QStringLiteral("2 字节"), QStringLiteral("\tRET")};
        jet::Database db;
        db.version = jet::Version::Jet4;
        db.tables = {codeaids::libraryTable(QStringLiteral("ddys"), {r}),
                     codeaids::libraryTable(QStringLiteral("fdys"), {r})};
        QString error;
        ASSERT_TRUE(jet::writeFile(path("zcx.mdb"), db, &error)) << error.toStdString();
        run(command);
    }

    // The simulator on a small program, with the given upper and lower
    // pages shown.
    void openSimulator(int upperTab, int lowerTab)
    {
        // The three-line program must assemble to completion before the simulator opens. Its
        // output path is set as Module1::CurrentFile ahead of emluator::Open.
        write(path("s.asm"), "\tMOV\tA,#1\r\n\tSJMP\t$\r\n\tEND\r\n");
        asmcore::AsmState st;
        st.SourcePath = path("s.asm");
        st.OutputPath = path("s.bin");
        ASSERT_EQ(asmcore::assemble51(st, nullptr).end, asmcore::RunOutcome::End::Completed);
        Module1::CurrentFile = st.OutputPath;
        emluator::Open();
        emluator* w = wm().ifLoaded<emluator>();
        ASSERT_NE(w, nullptr);
        // The tabs are switched on the loaded window. The upper rows all pass lower tab 0.
        w->TabStrip1->setCurrentIndex(upperTab);
        w->TabStrip2->setCurrentIndex(lowerTab);
    }

    void openMergeByAddress()
    {
        run("dmhb");
        // The by-address mode is the dmhb dialog with the second Option5 button clicked.
        wm().ifLoaded<zhform>()->Option5[1]->click();
    }

    // The assembler's progress line as a run shows it.
    void openAssemblerShowing(QStringView progress)
    {
        // With an empty progress, Label2 keeps the text the window gave it and is only made
        // visible; the AssemblerLayingOut row relies on this.
        run("assembler51");
        asmform* f = wm().ifLoaded<asmform>();
        if (!progress.isEmpty())
            f->Label2->setText(progress.toString());
        f->Label2->setVisible(true);
    }

    // The split mode with the names of the parts it has written.
    void openSplitDone()
    {
        // A 3000-byte file of 0x5a is split by 1KB. Command3 is enabled by hand before the click,
        // and a non-empty Label4 shows the run wrote its part names.
        run("dmcf");
        zhform* f = wm().ifLoaded<zhform>();
        write(path("image.bin"), QByteArray(3000, '\x5a'));
        f->Text1->setText(path("image.bin"));
        f->Combo3->setEditText(QStringLiteral("1KB"));
        f->Command3->setEnabled(true);
        f->Command3->click();
        EXPECT_FALSE(f->Label4->text().isEmpty());
    }

    // The timer page with both timers set to the given function.
    void openTimers(int function)
    {
        // function indexes both Option1 and Option3, so both timers get the same mode; the rows
        // pass 0 and 1.
        run("dsqsz");
        szbtl* f = wm().ifLoaded<szbtl>();
        f->Option1[size_t(function)]->click();
        f->Option3[size_t(function)]->click();
    }
};

struct WindowRow {
    std::string name;
    std::function<void(EveryWindow&)> open;
};

inline void PrintTo(const WindowRow& r, std::ostream* os)
{
    *os << r.name;
}

inline std::vector<WindowRow> everyWindow()
{
    using W = EveryWindow;
    // command turns a command name into a row action that only triggers it. The inner lambda keeps
    // the pointer c, so it must point at a string that outlives the rows, as the literals here do.
    const auto command = [](const char* c) { return [c](W& t) { t.run(c); }; };
    std::vector<WindowRow> rows = {
        {"Frame", [](W&) {}},
        {"Editor", [](W& t) { t.openEditor(); }},
        {"FindByText", [](W& t) { t.openEditor(); wm().form<cazaozf>()->Display(); }},
        {"FindByInstruction", [](W& t) { t.openEditor(); wm().form<cazaozl>()->Display(); }},
        {"Viewer", [](W& t) { t.openViewer(); }},
        {"Faq", command("FAQ")},
        {"About", command("about")},
        {"Assembler51", command("assembler51")},
        {"Assembler48", command("assembler48")},
        {"AssemblerLayingOut", [](W& t) { t.openAssemblerShowing(u""); }},
        {"AssemblerPassOne", [](W& t) { t.openAssemblerShowing(asmcore::runmsg::PassOne); }},
        {"AssemblerPassTwo", [](W& t) { t.openAssemblerShowing(asmcore::runmsg::PassTwo); }},
        {"Disassembler51", command("dasm51")},
        {"Disassembler48", command("dasm48")},
        {"HexToBin", command("htb")},
        {"BinToHex", command("bth")},
        {"BinToObj", command("bto")},
        {"ObjToBin", command("otb")},
        {"Unscramble", command("binzh")},
        {"Split", command("dmcf")},
        {"SplitDone", [](W& t) { t.openSplitDone(); }},
        {"Merge", command("dmhb")},
        {"MergeByAddress", [](W& t) { t.openMergeByAddress(); }},
        {"Compare", command("wjbj")},
        {"Port", command("yz48")},
        {"BaudRate", command("btlsz")},
        {"Timer", command("dsqsz")},
        {"TimerTiming", [](W& t) { t.openTimers(0); }},
        {"TimerCounting", [](W& t) { t.openTimers(1); }},
        {"Interrupts", command("ZDSZ")},
        {"FixedPointLibrary", [](W& t) { t.openLibrary("zcx1"); }},
        {"FloatingPointLibrary", [](W& t) { t.openLibrary("zcx2"); }},
        {"Send", command("send1")},
    };
    // Every page of the simulator's upper tabs, and each lower one.
    for (int upper = 0; upper < 5; ++upper) {
        rows.push_back({"SimulatorUpperTab" + std::to_string(upper),
                        [upper](W& t) { t.openSimulator(upper, 0); }});
    }
    for (int lower = 1; lower < 3; ++lower) {
        rows.push_back({"SimulatorLowerTab" + std::to_string(lower),
                        [lower](W& t) { t.openSimulator(0, lower); }});
    }
    return rows;
}

inline std::string windowRowName(const ::testing::TestParamInfo<WindowRow>& info)
{
    return info.param.name;
}

} // namespace shelltest
