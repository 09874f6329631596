// The file-utility menu commands: the mode each puts the tools dialog in,
// after other modes and with what the user set before kept; and the tool
// runner's dispatch on the mode key.

#include "disassembler/zhform.h"

#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using ostrelin::test::scripted;

namespace {

zhform* dialog()
{
    return wm().ifLoaded<zhform>();
}

// Steps of a sequence: a menu item's name, or one of the user's actions.
const char* const Motorola = "<Motorola>";
// The angle brackets keep these steps apart from menu item names, which act passes on to
// main.trigger.
const char* const Ffh = "<FFH>";
const char* const ByAddress = "<by address>";
const char* const Type = "<type into every box>";

// User actions dereference the dialog without a null check, so every sequence must begin with a
// menu step that loads it.
void act(MDIForm1& main, const std::string& step)
{
    zhform* d = dialog();
    if (step == Motorola) {
        // Index 1 of each option pair is the non-default choice; after these clicks the rows
        // expect HexFormat "m", HexFill "1" or MergeByAddress true.
        d->Option1[1]->click();
    } else if (step == Ffh) {
        d->Option2[1]->click();
    } else if (step == ByAddress) {
        d->Option5[1]->click();
    } else if (step == Type) {
        for (QLineEdit* t : {d->Text1, d->Text2, d->Text3, d->Text4, d->Text9})
            t->setText(QStringLiteral("typed"));
        d->Combo3->setEditText(QStringLiteral("16KB")); // empties Label4
        // Written after the combo edit, because that edit empties Label4; in the other order this
        // text would be lost.
        d->Label4->setText(QStringLiteral("result"));
        // Enabled here so the rows can show that the next launcher disables it again.
        d->Command3->setEnabled(true);
    } else {
        // A fatal assertion inside a helper only returns from the helper, so the test loop checks
        // HasFatalFailure after each step.
        ASSERT_TRUE(main.trigger(QString::fromStdString(step))) << step;
    }
}

// Expected dialog state after the steps. In `details`, for example, Split's "sshhshh" means
// Label5(0) and (1) shown, (2) and (3) hidden, Text7 shown, and Text8 and Text9 hidden.
struct Row {
    const char* name;
    std::vector<std::string> steps;
    // The mode the last launcher shows.
    const char* title;
    const char* key;
    const char* frame1;
    const char* frame2;
    const char* command2;
    // Ascending frame numbers, matching the order in which shownFrames builds its list.
    QList<int> frames;
    // Hidden flags of Label5(0)-(3), Text7, Text8, Text9: 'h' hidden, 's' shown.
    const char* details;
    // Texts after the sequence.
    const char* text1;
    const char* text2;
    const char* text3;
    const char* text4;
    const char* text9;
    const char* label4;
    const char* combo;
    // Settings after the sequence.
    const char* hexFormat;
    const char* hexFill;
    bool mergeByAddress;
};

// Lets gtest print a row by its name instead of dumping the row's bytes.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

// Exact expected captions as UTF-8, including any inner blanks; the test compares them through
// QString::fromUtf8.
const char* const Convert = "文件格式转换";
const char* const ConvertIn = "请选择待转换的文件";
const char* const ConvertOut = "转换后的文件另存为";
const char* const MergeIn1 = "请选择待合并的第一个文件";
const char* const MergeIn2 = "请选择待合并的第二个文件";
const char* const Browse = "浏  览";
const char* const SaveAs = "另存为";

// Frames shown in the dialog, of 1-13.
QList<int> shownFrames(const zhform* d)
{
    QList<int> shown;
    // isHidden reads each frame's own hidden flag, which does not depend on whether the dialog
    // itself is shown.
    for (int n = 1; n <= 13; ++n) {
        if (!d->frame(n)->isHidden())
            shown << n;
    }
    return shown;
}

std::string details(const zhform* d)
{
    std::string s;
    // The widgets are listed in the same order as the characters of Row::details.
    for (const QWidget* w : {static_cast<QWidget*>(d->Label5[0]), static_cast<QWidget*>(d->Label5[1]),
                             static_cast<QWidget*>(d->Label5[2]), static_cast<QWidget*>(d->Label5[3]),
                             static_cast<QWidget*>(d->Text7), static_cast<QWidget*>(d->Text8),
                             static_cast<QWidget*>(d->Text9)})
        s += w->isHidden() ? 'h' : 's';
    return s;
}

QStringList items(const QComboBox* c)
{
    QStringList l;
    // Keeps item order, so the Split check demands exactly the four sizes in ascending order.
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

class FileToolLaunchers : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        // Resetting first keeps windows and state left by earlier tests from leaking into this
        // one.
        ostrelin::test::resetProgramState();
        main = std::make_unique<MDIForm1>();
    }
    void TearDown() override
    {
        // The main window is destroyed before the state reset, so nothing it owns outlives the
        // cleared state.
        main.reset();
        ostrelin::test::resetProgramState();
    }
    std::unique_ptr<MDIForm1> main;
};

TEST_P(FileToolLaunchers, SetTheModeAndKeepWhatTheyDoNotSet)
{
    const Row& r = GetParam();
    for (const std::string& step : r.steps) {
        act(*main, step);
        // Stops early because a failed step leaves the dialog missing or in an unknown mode.
        if (HasFatalFailure())
            return;
    }
    zhform* d = dialog();
    ASSERT_NE(d, nullptr);
    const auto u = [](const char* s) { return QString::fromUtf8(s); };

    EXPECT_FALSE(d->isHidden());
    ASSERT_NE(d->subWindow(), nullptr);
    EXPECT_EQ(d->subWindow()->windowTitle(), u(r.title));
    EXPECT_EQ(d->Label1->text(), u(r.key));
    EXPECT_EQ(d->Frame1->title(), u(r.frame1));
    EXPECT_EQ(d->Frame2->title(), u(r.frame2));
    EXPECT_EQ(d->Command2->text(), u(r.command2));
    EXPECT_EQ(shownFrames(d), r.frames);
    EXPECT_EQ(details(d), r.details);
    // Command3 must end up disabled but visible, even in sequences where Type enabled it.
    EXPECT_FALSE(d->Command3->isEnabled());
    EXPECT_FALSE(d->Command3->isHidden());

    EXPECT_EQ(d->Text1->text(), u(r.text1));
    EXPECT_EQ(d->Text2->text(), u(r.text2));
    EXPECT_EQ(d->Text3->text(), u(r.text3));
    EXPECT_EQ(d->Text4->text(), u(r.text4));
    EXPECT_EQ(d->Text9->text(), u(r.text9));
    EXPECT_EQ(d->Label4->text(), u(r.label4));
    EXPECT_EQ(d->Combo3->currentText(), u(r.combo));
    // The size list is checked only in split mode; it must hold exactly these four sizes even
    // after "16KB" was typed into the combo.
    if (d->Label1->text() == zhform::Split)
        EXPECT_EQ(items(d->Combo3), QStringList({"1KB", "2KB", "4KB", "8KB"}));

    // These settings carry across modes; for example, FfhMotorolaThenSplitThenHexToBin still ends
    // with "m" and "1".
    EXPECT_EQ(d->HexFormat, u(r.hexFormat));
    EXPECT_EQ(d->HexFill, u(r.hexFill));
    EXPECT_EQ(d->MergeByAddress, r.mergeByAddress);
    // The option buttons must agree with the settings: "m" checks Option1[1], any other value
    // checks Option1[0], and the same rule ties HexFill to Option2.
    EXPECT_TRUE(d->Option1[d->HexFormat == "m" ? 1 : 0]->isChecked());
    EXPECT_TRUE(d->Option2[d->HexFill == "1" ? 1 : 0]->isChecked());
}

// Each launcher from a fresh dialog, then the sequences that show what
// persists across modes.
INSTANTIATE_TEST_SUITE_P(
    Rows, FileToolLaunchers,
    ::testing::Values(
        Row{"HexToBin", {"htb"}, Convert, "hex to bin", ConvertIn, ConvertOut, SaveAs,
            {1, 2, 3, 4}, "hhhhhhh", "", "", "0", "", "", "", "", "i", "0", false},
        Row{"BinToHex", {"bth"}, Convert, "bin to hex", ConvertIn, ConvertOut, SaveAs,
            {1, 2, 5}, "hhhhhhh", "", "", "0", "", "", "", "", "i", "0", false},
        Row{"BinToObj", {"bto"}, Convert, "bin to obj", ConvertIn, ConvertOut, SaveAs,
            {1, 2}, "hhhhhhh", "", "", "0", "", "", "", "", "i", "0", false},
        Row{"ObjToBin", {"otb"}, Convert, "obj to bin", ConvertIn, ConvertOut, SaveAs,
            {1, 2}, "hhhhhhh", "", "", "0", "", "", "", "", "i", "0", false},
        Row{"Split", {"dmcf"}, Convert, "bin 代码拆分", "请选择待拆分的文件", ConvertOut, SaveAs,
            {1, 8}, "sshhshh", "", "", "0", "", "", "", "4KB", "i", "0", false},
        Row{"Merge", {"dmhb"}, Convert, "bin 代码合并", MergeIn1, MergeIn2, Browse,
            {1, 2, 9, 13}, "sshsssh", "", "", "0", "", "", "", "", "i", "0", false},
        Row{"Compare", {"wjbj"}, "文件比较", "文件比较", "请选择待比较的第一个文件",
            "请选择待比较的第二个文件", Browse, {1, 2}, "shhsssh", "", "", "0", "", "", "", "",
            "i", "0", false},
        // Browse stays on Command2; the merge texts stay.
        Row{"MergeThenHexToBin", {"dmhb", Type, "htb"}, Convert, "hex to bin", ConvertIn,
            ConvertOut, Browse, {1, 2, 3, 4}, "hhhhhhh", "", "", "typed", "typed", "typed",
            "result", "16KB", "i", "0", false},
        Row{"CompareThenSplitThenHexToBin", {"wjbj", Type, "dmcf", Type, "htb"}, Convert,
            "hex to bin", ConvertIn, ConvertOut, Browse, {1, 2, 3, 4}, "hhhhhhh", "", "",
            "typed", "typed", "typed", "result", "16KB", "i", "0", false},
        // Split empties Text1 only and always refills the size list.
        Row{"CompareThenSplit", {"wjbj", Type, "dmcf"}, Convert, "bin 代码拆分",
            "请选择待拆分的文件", "请选择待比较的第二个文件", Browse, {1, 8}, "sshsssh", "", "typed",
            "typed", "typed", "typed", "result", "4KB", "i", "0", false},
        Row{"FfhMotorolaThenSplitThenHexToBin", {"htb", Motorola, Ffh, Type, "dmcf", "htb"},
            Convert, "hex to bin", ConvertIn, ConvertOut, SaveAs, {1, 2, 3, 4}, "hhhhhhh", "", "",
            "typed", "typed", "typed", "result", "4KB", "m", "1", false},
        // The address box keeps its state in merge: shown after a merge by
        // address, hidden after a mode that hid it.
        Row{"MergeByAddressThenMerge", {"dmhb", ByAddress, "dmhb"}, Convert, "bin 代码合并",
            MergeIn1, MergeIn2, Browse, {1, 2, 9, 13}, "sssssss", "", "", "0", "", "", "", "",
            "i", "0", true},
        Row{"MergeByAddressThenCompareThenMerge", {"dmhb", ByAddress, "wjbj", "dmhb"}, Convert,
            "bin 代码合并", MergeIn1, MergeIn2, Browse, {1, 2, 9, 13}, "sshsssh", "", "", "0", "",
            "", "", "", "i", "0", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Dispatch ----------------------------------------------------------------------

QStringList g_ran;

// Replaces each tool body with a record of its name, so RunFileTool's choice is observed without
// touching any file.
class RecordingZhform : public zhform {
public:
    void ConvertHexToBin() override { g_ran << "ConvertHexToBin"; }
    void ConvertBinToHex() override { g_ran << "ConvertBinToHex"; }
    void SplitFile() override { g_ran << "SplitFile"; }
    void MergeFiles() override { g_ran << "MergeFiles"; }
    void CompareFiles() override { g_ran << "CompareFiles"; }
};

struct DispatchRow {
    const char* name;
    const char* key;
    const char* ran;
};

class RunFileToolDispatch : public ::testing::TestWithParam<DispatchRow> {
protected:
    void SetUp() override
    {
        ostrelin::test::resetProgramState();
        main = std::make_unique<MDIForm1>();
        // Cleared per test so each row sees only the branches its own key ran.
        g_ran.clear();
    }
    void TearDown() override
    {
        main.reset();
        ostrelin::test::resetProgramState();
    }
    std::unique_ptr<MDIForm1> main;
};

TEST_P(RunFileToolDispatch, RunsTheBranchOfTheExactKey)
{
    auto* d = static_cast<zhform*>(wm().load(new RecordingZhform));
    // The key is written straight into Label1, bypassing the launchers, so dispatch depends on the
    // label text alone.
    d->Label1->setText(QString::fromUtf8(GetParam().key));
    d->RunFileTool();
    // Keys that match no branch run nothing, which gives an empty join; "hex TO bin", "bin代码拆分"
    // and "hex to bin " show that the match is exact in case and blanks.
    EXPECT_EQ(g_ran.join(","), QString::fromUtf8(GetParam().ran));
    // Neither a matched nor an unmatched key may raise a message box.
    EXPECT_TRUE(scripted().messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, RunFileToolDispatch,
                         ::testing::Values(DispatchRow{"HexToBin", "hex to bin", "ConvertHexToBin"},
                                           DispatchRow{"BinToHex", "bin to hex", "ConvertBinToHex"},
                                           DispatchRow{"Split", "bin 代码拆分", "SplitFile"},
                                           DispatchRow{"Merge", "bin 代码合并", "MergeFiles"},
                                           DispatchRow{"Compare", "文件比较", "CompareFiles"},
                                           DispatchRow{"MenuCaption", "hex TO bin", ""},
                                           DispatchRow{"NoBlank", "bin代码拆分", ""},
                                           DispatchRow{"TrailingBlank", "hex to bin ", ""},
                                           DispatchRow{"Disassembly", "反汇编", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileToolMessages, CheckAndResultBoxes)
{
    ostrelin::test::resetProgramState();
    // The queued No answers the check box; the result box then finds the queue empty and gets the
    // default Ok, adding one to `unscripted`.
    scripted().answers.push_back(platform::Answer::No);
    zhform::CheckMessage(QStringLiteral("a"));
    zhform::ResultMessage(QStringLiteral("b"));
    ASSERT_EQ(scripted().messages.size(), 2);
    const auto& check = scripted().messages[0];
    const auto& result = scripted().messages[1];
    EXPECT_EQ(check.text, QStringLiteral("a"));
    EXPECT_EQ(check.title, QStringLiteral("信息"));
    EXPECT_EQ(check.icon, platform::Icon::Exclamation);
    EXPECT_EQ(check.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(result.text, QStringLiteral("b"));
    EXPECT_EQ(result.title, QStringLiteral("信息"));
    EXPECT_EQ(result.icon, platform::Icon::Exclamation);
    EXPECT_EQ(result.buttons, platform::Buttons::Ok);
    // A plain TEST has no fixture TearDown, so the state is reset here by hand.
    ostrelin::test::resetProgramState();
}

} // namespace
