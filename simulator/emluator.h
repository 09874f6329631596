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

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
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
    // Lower tabs: the pin page Frame1(0) and the serial page Frame1(1)
    // with its frames Frame1(2) (sent), Frame1(3) (to send), Frame1(4)
    // (mode and baud rate).
    QTabBar* TabStrip2 = nullptr;
    std::array<QWidget*, 5> Frame1{};
    // Pins "P00"-"P37" (k = 8 x port + bit) with their buttons.
    std::array<QGroupBox*, 32> Frame2{};
    std::array<QPushButton*, 32> Command10{};
    // The input-point panel: Frame4(k) holds Option(k + 1), "输入" over "输出".
    QGroupBox* Frame3 = nullptr;
    std::array<QGroupBox*, 32> Frame4{};
    QPushButton* Command11 = nullptr; // "确  定"
    QPushButton* Command12 = nullptr; // "取  消"
    // Option1(i) to Option32(i): n = 1-32, i = 0 "输入" or 1 "输出".
    QRadioButton* Option(int n, int i) const { return m_pinOptions[size_t(n - 1)][size_t(i)]; }
    // Serial page: 0 data sent, 1 mode, 2 baud rate.
    std::array<QPlainTextEdit*, 3> Text2{};
    QPushButton* Command8 = nullptr; // "清空"
    QLineEdit* Text3 = nullptr;      // hex digits to send
    QPushButton* Command9 = nullptr; // "发送"
    std::array<QRadioButton*, 5> Option33{}; // ninth bit: odd, even, 1, 0, none
    QComboBox* Combo1 = nullptr;             // crystal in MHz
    QLabel* Label6 = nullptr;                // "第9位数据为："
    QLabel* Label7 = nullptr;                // "工作方式"
    QLabel* Label8 = nullptr;                // "波特率"
    QLabel* Label9 = nullptr;                // "晶振频率           MHz"
    QTimer* Timer1 = nullptr;                // the 1 ms tick of the timers
    QTimer* Timer2 = nullptr;                // the 400 ms serial feed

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
    void Command8_Click();
    void Command9_Click();
    void Command10_Click(int index);
    void Command11_Click();
    void Command12_Click();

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

    // --- timers and the serial page -----------------------------------------
    // One count of the machine's timers; no view is refreshed.
    void Timer1_Timer();
    // Feeds the next two digits of Text3 into SBUF.
    void Timer2_Timer();
    void TabStrip2_Click();
    // The transmit and receive displays.
    void fs();
    void js();
    // Key filter of Text3: true when the character may be typed.
    bool Text3_KeyPress(QChar key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
        ViewSerial = 1u << 8,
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
    void buildInputPanel();
    void buildSerialPage();
    void serialDisplay(bool transmit);
    // Draws the serial boxes that are due (part of flushViews()).
    void flushSerial(unsigned due);
    void drawSent();
    void Text3_Edited();
    // Holds the timers and the run while a display shows its message.
    void showHeld(const QString& text);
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
    // The first dump line shown: the scroll value, except after a MOVX
    // write to a line past the scroll range, which shows that line first.
    std::int32_t m_dumpTop = 0;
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

    std::array<std::array<QRadioButton*, 2>, 32> m_pinOptions{};
    // Serial displays: decided at each SBUF access, formatted when drawn.
    int m_serialMode = -1;
    bool m_baudDue = false;
    bool m_baudEmpty = true;
    double m_baud = 0;
    double m_crystal = 0;
    bool m_crystalEmpty = true;
    // The data sent: what Text2(0) is to hold, and what it holds.
    QString m_sent;
    QString m_sentShown;
    bool m_sentDue = false;
    QElapsedTimer m_sinceSent;
};
