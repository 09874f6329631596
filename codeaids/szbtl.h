#pragma once
// The initialisation-code generator: one window with three panels (baud
// rate, timers/counters, interrupts) that turn the user's choices into
// reference MCS-51 initialisation code. The arithmetic lives in InitCode.

#include "shell/FormBase.h"

#include <QStringList>
#include <array>
#include <cstdint>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class szbtl : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "szbtl";

    szbtl();

    // Panels: 0 baud rate, 1 timers/counters, 2 interrupts.
    std::array<QFrame*, 3> Frame3{};

    // Baud-rate panel.
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* Combo1 = nullptr; // crystal, MHz
    QComboBox* Combo2 = nullptr; // serial-port mode
    QComboBox* Combo3 = nullptr; // baud rate

    // Labels of both first panels, by their array index (0..15).
    std::array<QLabel*, 16> Label1{};

    // Text1 spans two panels: 1-4 baud results (4 the multi-line code),
    // 0 and 5-11 the timer boxes. Read and write through text1().
    std::array<QWidget*, 12> Text1{};

    // Timer/counter panel.
    QComboBox* Combo4 = nullptr;
    std::array<QGroupBox*, 2> Frame4{};
    std::array<QGroupBox*, 2> Frame5{};
    std::array<QGroupBox*, 2> Frame6{};
    std::array<QRadioButton*, 3> Option1{}; // timer 0 function
    std::array<QRadioButton*, 2> Option2{}; // timer 0 start
    std::array<QRadioButton*, 3> Option3{}; // timer 1 function
    std::array<QRadioButton*, 2> Option4{}; // timer 1 start
    std::array<QLabel*, 2> Label2{};
    QPlainTextEdit* Text2 = nullptr;

    // Interrupt panel.
    std::array<QGroupBox*, 2> Frame7{};
    std::array<QLabel*, 10> Label3{};
    std::array<QFrame*, 10> Frame8{};
    std::array<QRadioButton*, 20> Option5{};
    std::array<QLineEdit*, 2> Text3{};

    // The TMOD nibbles of timer 0 and timer 1.
    std::int16_t TmodT0 = 0;
    std::int16_t TmodT1 = 0;

    // The list entries the launchers fill in.
    static const QStringList CrystalList;
    static const QStringList SerialModeList;
    static const QStringList RateList;

    void Form_Load() override;

    void setCaption(const QString& caption);
    // Only the given panel shows.
    void showPanel(int index);
    // Empties the list, adds the entries and sets the text, computing nothing.
    static void refill(QComboBox* combo, const QStringList& entries, const QString& text);

    // Text of a Text1 element, line ends CR LF.
    QString text1(int index) const;
    // Sets it; a real change runs Text1_Change at once.
    void setText1(int index, const QString& text);
    // Text2 with CR LF line ends.
    QString text2() const;

    // Handlers.
    void CalcBaudInit();
    void Combo4_Click();
    void Option1_Click(int index);
    void Option2_Click(int index);
    void Option3_Click(int index);
    void Option4_Click(int index);
    void Text1_Change(int index);
    // False: the character is discarded (a message was shown).
    bool Text1_KeyPress(int index, int characterCode);
    void Option5_Click(int index);

    // A byte as two hex digits and "H".
    static QString hex(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBaudPanel();
    void buildTimerPanel();
    void buildInterruptPanel();
    void buildTimerColumn(int timer);

    // One timer's recomputation; false when it stopped on a message.
    bool recomputeTimer(int timer);
    void timerFunctionClicked(int timer, int index);
    void EmitTimerInit();
};
