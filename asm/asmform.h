#pragma once
// The assembler dialog: source and code-image paths, the processor family,
// and the Start button that runs the MCS-51 or MCS-48 assembly.

#include "asm/AsmState.h"
#include "asm/AssemblyRun.h"
#include "shell/FormBase.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class asmform : public FormBase, private asmcore::RunView {
    Q_OBJECT
public:
    static constexpr const char* Name = "asmform";

    asmform();

    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;     // source path
    QPushButton* Command1 = nullptr; // browse for the source
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text2 = nullptr;     // code-image path
    QPushButton* Command2 = nullptr; // choose the code image
    QGroupBox* Frame6 = nullptr;
    std::array<QRadioButton*, 3> Option3{};
    QLabel* Label2 = nullptr;       // progress text
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command3 = nullptr; // Start

    // The assembler state; it lives as long as the window.
    asmcore::AsmState state;

    void Form_Load() override;
    // Shows the dialog with its fixed frame, placed the first time.
    void ShowDialog();
    // A run in progress cannot be closed from outside.
    bool Form_QueryUnload() override { return !m_running; }

    void Option3_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // The two drivers with what follows them (messages, questions).
    void Assemble51();
    void Assemble48();

    // Where a successful run hands its code image to the simulator window.
    // CurrentFile is set and the commands are switched before this runs.
    static void ShowSimulator();

    bool isRunning() const { return m_running; }

private:
    // RunView
    void passStarted(QStringView text) override;
    void progressStarted(int maximum) override;
    void progressStep() override;

    enum class Cpu { Mcs51, Mcs48 };
    void finishRun(const asmcore::RunOutcome& outcome, Cpu cpu);
    void endProgressDisplay();
    void updateStartButton();

    bool m_running = false;
    bool m_placed = false;
};
