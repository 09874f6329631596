#pragma once
// The simulator window: run control, the register and memory views, the
// listing with its markers, and the port pins. It holds controls only; the
// machine is sim::emulatorState(), which outlives the window.
//
// Views are drawn when the event loop runs, not per instruction: a step
// records what the views are to show (sim::StepView, the listing and dump
// scroll values) and marks them due; flushViews() builds and assigns the
// texts. Handlers outside a run flush before they return, so a box always
// holds what the last refresh of its row would have left in it. During a
// run the boxes are assigned at most at the screen's pace; every handler
// of a user action, every box and the end of a run draw what is due first.

#include "shell/FormBase.h"
#include "simulator/EmulatorHooks.h"
#include "simulator/WindowStep.h"

#include <QElapsedTimer>
#include <QString>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTimer;
class RichTextBox;

namespace sim {
class EmulatorCore;
}

class emluator : public FormBase, private sim::EmulatorHooks {
    Q_OBJECT
public:
    static constexpr const char* Name = "emluator";

    emluator();
    ~emluator() override;

    // Opens the window on Module1::CurrentFile and the .lt beside it: the
    // simulate command and the assembler's success path.
    static void Open();

    // --- controls ---------------------------------------------------------
    QPushButton* Command1 = nullptr; // RESET
    QPushButton* Command2 = nullptr; // breakpoint set / clear
    QPushButton* Command3 = nullptr; // full-speed run / stop
    QPushButton* Command4 = nullptr; // single step
    QPushButton* Command5 = nullptr; // clear internal RAM
    QPushButton* Command6 = nullptr; // run to breakpoint / stop
    QPushButton* Command7 = nullptr; // input points
    // 0 listing, 1 dump, 2 internal RAM, 3 working registers, 4 bit area,
    // 5 SFRs, 6 PSW, 7 PC, 8 breakpoint.
    std::array<RichTextBox*, 9> Text1{};
    QScrollBar* VScroll1 = nullptr; // dump
    QScrollBar* VScroll2 = nullptr; // listing
    QTabBar* TabStrip1 = nullptr;
    std::array<QFrame*, 4> Frame5{}; // dump, internal RAM, registers, bit area
    QLabel* Label1 = nullptr;        // "程序指针 PC"
    QLabel* Label2 = nullptr;        // "断点指针"
    QLabel* Label3 = nullptr;        // "工作寄存器"
    QLabel* Label4 = nullptr;        // "特殊功能寄存器"
    QLabel* Label5 = nullptr;        // "程序状态字"
    // Pin page: Frame1(0); frames "P00"-"P37" with their buttons.
    std::array<QFrame*, 1> Frame1{};
    std::array<QGroupBox*, 32> Frame2{};
    std::array<QPushButton*, 32> Command10{};

    void Form_Load() override;
    void Form_Unload() override;
    // The code image or its listing could not be read at load.
    bool loadFailed() const { return m_loadFailed; }

    // --- run control --------------------------------------------------------
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();

    // One slice of a run: instructions for about 1 ms, then the views. A
    // zero-interval timer runs it while a run is in progress; tests call it
    // to go on without waiting.
    void runSlice();
    bool running() const { return m_run != Run::None; }
    // Instructions executed by the steps and runs of this opening.
    std::uint64_t instructionsRun() const { return m_instructions; }

    // --- views ---------------------------------------------------------------
    void ShowPC();
    void ShowRegs();
    void ShowPSW();
    void ShowSFR();
    void ShowIRAM();
    void ShowBitArea();
    void BuildXramDump();
    void VScroll1_Change();
    void VScroll2_Change();
    void TabStrip1_Click();
    void Text1_MouseDown(int index);
    void Text1_KeyUp(int index);

private:
    enum class Run { None, Full, ToBreakpoint };
    enum View : unsigned {
        ViewPC = 1u << 0,
        ViewListing = 1u << 1,
        ViewIRAM = 1u << 2,
        ViewBits = 1u << 3,
        ViewSFR = 1u << 4,
        ViewPSW = 1u << 5,
        ViewRegs = 1u << 6,
        ViewDump = 1u << 7,
        StepViews = ViewPC | ViewListing | ViewIRAM | ViewBits | ViewSFR | ViewPSW | ViewRegs,
    };

    // EmulatorHooks
    void sbufWrite(std::uint8_t value) override;
    void sbufRead() override;
    void xramWrite(std::uint16_t address, std::uint8_t value) override;
    void xramReadIndirect() override;
    void xramCleared() override;

    void buildControls();
    void buildPinPage();
    // Refreshes the views now from the machine as it stands.
    void refresh(unsigned views);
    // Builds and assigns the texts of the views that are due.
    void flushViews();
    void setBox(int index, const QString& text);

    // Steps 1-7 of an instruction step; false when it failed.
    bool instructionStep(sim::RunFailure* failure);
    void startRun(Run run);
    // Idle captions and the six run buttons enabled again.
    void endRun();
    void setRunButtons(bool enabled);
    void failRun(sim::RunFailure failure);
    // "程序已运行完，复位吗！"; false when the window closed meanwhile.
    bool endOfProgramPrompt();

    sim::EmulatorCore& m;
    sim::StepView m_view;
    std::int32_t m_listScroll = 0;
    std::int32_t m_dumpScroll = 0;
    unsigned m_due = 0;
    // An instruction has blanked the ">" and not yet placed it again.
    bool m_inInstruction = false;
    std::array<QString, 9> m_boxText;
    std::uint64_t m_instructions = 0;
    Run m_run = Run::None;
    QTimer* m_slice = nullptr;
    bool m_inSlice = false;
    QElapsedTimer m_sinceFlush;
    bool m_loadFailed = false;
    bool m_placed = false;
};
