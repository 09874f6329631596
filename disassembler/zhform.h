#pragma once
// The tools dialog: one window with ten modes (file conversions, the two
// disassemblers, porting, split, merge, compare, unscrambling). The mode key
// is the caption of Label1; launchers configure the dialog and show it, and
// Start dispatches on the key.

#include "disassembler/DisasmState.h"
#include "shell/FormBase.h"

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class zhform : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "zhform";

    // Mode keys, compared exactly.
    static const QString HexToBin;
    static const QString BinToHex;
    static const QString BinToObj;
    static const QString ObjToBin;
    static const QString Disassembly;
    static const QString Porting;
    static const QString Split;
    static const QString Merge;
    static const QString Compare;
    static const QString Unscramble;

    zhform();

    // --- Controls (objectName = member name; arrays as "Option3(0)") ------
    QLabel* Label1 = nullptr;          // heading; its caption is the mode key
    QGroupBox* Frame1 = nullptr;       // first file
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    std::array<QLabel*, 4> Label5{};   // length (0, 3) and start address (1, 2) labels
    QLineEdit* Text7 = nullptr;        // length of the first file, display only
    QGroupBox* Frame2 = nullptr;       // second file
    QLineEdit* Text2 = nullptr;
    QPushButton* Command2 = nullptr;
    QLineEdit* Text8 = nullptr;        // length of the second file, display only
    QLineEdit* Text9 = nullptr;        // merge start address (hex)
    QGroupBox* Frame3 = nullptr;       // hex-file format
    std::array<QRadioButton*, 6> Option1{};
    QGroupBox* Frame4 = nullptr;       // hex-to-bin fill
    std::array<QRadioButton*, 2> Option2{};
    QGroupBox* Frame5 = nullptr;       // bin-to-hex start address
    QLineEdit* Text3 = nullptr;
    QGroupBox* Frame6 = nullptr;       // CPU
    std::array<QRadioButton*, 3> Option3{};
    QGroupBox* Frame7 = nullptr;       // unscrambling: lower part
    QGroupBox* Frame10 = nullptr;      // unscrambling: input, over Frame1
    QLineEdit* Text5 = nullptr;
    QPushButton* Command6 = nullptr;
    QGroupBox* Frame11 = nullptr;      // unscrambling: output, over Frame2
    QLineEdit* Text6 = nullptr;
    QPushButton* Command7 = nullptr;
    std::array<QCheckBox*, 2> Check1{};    // (1) address lines, (0) data lines jumpered
    std::array<QComboBox*, 16> Combo1{};   // bus address line of memory line A0-A15
    std::array<QComboBox*, 8> Combo2{};    // bus data line of memory line D0-D7
    std::array<QLabel*, 32> Label2{};      // A0-A15, D0-D7, then column headings
    QPushButton* Command5 = nullptr;       // runs the unscrambling
    QGroupBox* Frame8 = nullptr;       // split size and result
    QComboBox* Combo3 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QGroupBox* Frame9 = nullptr;       // merge output
    QLineEdit* Text4 = nullptr;
    QPushButton* Command4 = nullptr;
    QGroupBox* Frame12 = nullptr;      // merge gap fill
    std::array<QRadioButton*, 2> Option4{};
    QGroupBox* Frame13 = nullptr;      // merge mode
    std::array<QRadioButton*, 2> Option5{};
    QPushButton* Command3 = nullptr;   // Start

    // --- State, discarded with the window --------------------------------
    QString FirstFile;
    QString SecondFile;
    QString HexFormat = QStringLiteral("i");
    QString HexFill = QStringLiteral("0");
    std::uint8_t MergeFill = 0;
    QString CpuChoice = QStringLiteral("0");
    bool MergeByAddress = false;
    // The disassemblers' code image and label table (CodeImage, ImageLength,
    // DisasmLabels, DisasmLabelCount).
    dasm::DisasmState Disasm;

    // --- Handlers ----------------------------------------------------------
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Option1_Click(int index);
    void Option2_Click(int index);
    void Option3_Click(int index);
    void Option4_Click(int index);
    void Option5_Click(int index);
    void Text3_Change();
    void Combo3_Change();
    void Combo3_Click();
    void Command4_Click();
    // Sets keyAscii to 0 to discard the key.
    void Text9_KeyPress(int& keyAscii);
    void Text9_Change();
    void Check1_Click(int index);
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();

    // The address text as a hexadecimal number ("0"-"9", "A"-"F"; any
    // other character counts as 0).
    static std::int32_t hex_d(const QString& text);
    // Bus address of a memory address and bus byte of a stored byte under
    // the line numbers the boxes hold now.
    std::int32_t bhdz(std::int32_t address) const;
    int bhsj(int value) const;

    // --- Workers Start hands over to; each reports its own outcome and may
    // unload the dialog (Start touches nothing after the call).
    virtual void Disassemble51();
    virtual void Disassemble48();
    virtual void Port48To51();
    virtual void RunFileTool();

    // --- The file utilities RunFileTool dispatches to on the mode key.
    virtual void ConvertHexToBin();
    virtual void ConvertBinToHex();
    virtual void SplitFile();
    virtual void MergeFiles();
    virtual void CompareFiles();

    // Message boxes of the file utilities, titled "信息" with the
    // exclamation icon. A check message offers Yes and No and its answer is
    // not used; a result message has OK.
    static void CheckMessage(const QString& text);
    static void ResultMessage(const QString& text);

    // Start's checks of the conversions: an input chosen and present, an
    // output chosen. FirstFile and SecondFile take the paths; false after a
    // check message.
    bool CheckConversionPaths();

    // --- Helpers for launchers and workers --------------------------------
    enum class StartRule { R1, R2, R3, RM };
    // Enables Start when the rule holds, disables it otherwise.
    void ApplyStartRule(StartRule rule);
    // Frame n (1-13), or nullptr.
    QGroupBox* frame(int n) const;
    // Makes the listed frames visible and every other one of 1-13 hidden.
    void ShowOnlyFrames(std::initializer_list<int> shown);
    // Hides the length and start-address labels and boxes of both file
    // frames (Label5(0)-(3), Text7, Text8, Text9).
    void HideFileDetails();
    // Selects option button index of a group; its Click handler runs even
    // when the button was already selected.
    template <size_t N>
    void Select(const std::array<QRadioButton*, N>& group, int index)
    {
        selectOption(group.data(), int(N), index);
    }
    // Shows the dialog modeless, placed the first time.
    void ShowDialog();

    // The folder part of path up to and including its last "\" or "/",
    // or the whole path when it holds neither.
    static QString StripPath(const QString& path);

    // A file that is there: not a folder, not hidden.
    static bool OrdinaryFileExists(const QString& path);

    // One row of the file buttons' table (zhform.cpp).
    struct Picker;

private:
    void makeLineGrids();
    void filterText9Keys();
    using DisassembleFile = bool (*)(dasm::DisasmState&, const QString&, const QString&);
    // Disassembles CurrentFile into SecondFile, then offers the result to
    // the editor; a failure shows `failure`.
    void runDisassembler(DisassembleFile run, const QString& failure);
    void pickFile(const Picker& picker, QLineEdit* box, QLineEdit* lengthBox);
    void selectOption(QRadioButton* const* group, int count, int index);
    void runConversion(bool toObj);
    bool m_placed = false;
};
