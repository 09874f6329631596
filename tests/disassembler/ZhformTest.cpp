// The tools dialog: controls at load, the disassembly launchers, the file
// buttons, the options and Start rules, the Start checks and dispatch, and
// the .obj conversions as the user runs them.

#include "disassembler/zhform.h"

#include "asm/asmform.h"
#include "common/Module1.h"
#include "common/TextFile.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "shell/assembler.h"
#include "shell/cazaozf.h"
#include "shell/cazaozl.h"
#include "shell/editForm.h"
#include "shell/frmAbout.h"
#include "shell/zcForm.h"
#include "support/Rows.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <optional>
#include <vector>

using ostrelin::test::scripted;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// Workers that only say that they ran.
QStringList g_workers;

// Overrides the four worker methods so that Start's dispatch can be observed in g_workers without
// any disassembly, porting or file tool actually running.
class RecordingZhform : public zhform {
public:
    void Disassemble51() override { g_workers << "Disassemble51"; }
    void Disassemble48() override { g_workers << "Disassemble48"; }
    void Port48To51() override { g_workers << "Port48To51"; }
    void RunFileTool() override { g_workers << "RunFileTool"; }
};

// Returns the zhform the window manager has loaded, or null when none is, which several tests
// check after unloads.
zhform* dialog()
{
    return wm().ifLoaded<zhform>();
}

// A message box as "text | title | icon | buttons", for readable failures.
std::string describe(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    // Folds a message box into one string so that EXPECT_EQ shows text, title, icon and buttons
    // together when they differ.
    return QStringLiteral("%1 | %2 | icon %3 | buttons %4")
        .arg(text, title)
        .arg(int(icon))
        .arg(int(buttons))
        .toStdString();
}

// The one box shown so far.
std::string onlyBox()
{
    // Messages are recorded by the scripted dialogs in the order they were shown.
    const auto& all = scripted().messages;
    // A count other than one yields a marker such as "<2 boxes>", which can never equal a
    // described box, so the failure shows how many appeared.
    if (all.size() != 1)
        return "<" + std::to_string(all.size()) + " boxes>";
    return describe(all.front().text, all.front().title, all.front().icon, all.front().buttons);
}

// Title expected on the boxes that Start shows; the merge-name refusal uses an empty title
// instead.
const QString Info = QStringLiteral("信息");

class ZhformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before the main window is built, so shared program state such as
        // Module1::CurrentFile and loaded forms from an earlier test cannot affect this one.
        ostrelin::test::resetProgramState();
        main = std::make_unique<MDIForm1>();
        ASSERT_TRUE(dir.isValid());
        // g_workers is a namespace-level global shared by all tests, so it must be emptied for
        // each one.
        g_workers.clear();
    }
    void TearDown() override
    {
        // A test's hook may capture its own locals by reference, like closed in the load-order
        // test; clearing it first keeps later unloads from calling into a finished test.
        wm().onUnloaded = nullptr;
        main.reset();
        ostrelin::test::resetProgramState();
    }

    // Loading the recording subclass first means later lookups through dialog() and the menu
    // launchers find this instance, so its workers log instead of running.
    static zhform* recording() { return static_cast<zhform*>(wm().load(new RecordingZhform)); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Truncate makes a second call with the same name replace the file's bytes; the default
    // content is five bytes.
    QString file(const QString& name, const QByteArray& content = "12345") const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path(name);
    }
    // Returns the marker "<missing>" for a file that cannot be opened, which the conversion rows
    // compare against when no output should exist.
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll();
    }

    std::unique_ptr<MDIForm1> main;
    QTemporaryDir dir;
};

// Controls are found by object name; members of control arrays carry their index in the name, as
// in "Option1(0)".
template <class T = QWidget>
T* child(const char* name)
{
    return dialog()->findChild<T*>(QString::fromUtf8(name));
}

// Picks the property a user sees for each widget type: label and button text, group title, line
// edit text or the combo's current entry.
QString text(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return QStringLiteral("<no text>");
}

// Frames 1-13 that are not hidden.
QList<int> shownFrames()
{
    // Uses isHidden rather than isVisible, so the result reflects each frame's own hidden flag
    // even when the dialog itself is not on screen.
    QList<int> shown;
    for (int n = 1; n <= 13; ++n) {
        if (!dialog()->frame(n)->isHidden())
            shown << n;
    }
    return shown;
}

// --- Controls at load ------------------------------------------------------------

struct ControlRow {
    // Object name, exact Qt class name, caption as seen by text(), and whether the control starts
    // explicitly hidden.
    const char* name;
    const char* type;
    const char* caption;
    bool hidden;
};

TEST_F(ZhformTest, EveryControlWithItsNameCaptionAndStartState)
{
    // Loading through form<zhform>() with no launcher leaves the dialog in its default hex to bin
    // mode, which the Label1 row confirms.
    wm().form<zhform>();
    const ControlRow rows[] = {
        {"Label1", "QLabel", "hex to bin", false},
        {"Frame1", "QGroupBox", "请选择待转换的文件", false},
        {"Text1", "QLineEdit", "", false},
        {"Command1", "QPushButton", "浏  览", false},
        {"Label5(0)", "QLabel", "文件长度           字节", true},
        {"Text7", "QLineEdit", "", true},
        {"Label5(1)", "QLabel", "起始地址  0000H", true},
        {"Frame2", "QGroupBox", "转换后的文件另存为", false},
        {"Text2", "QLineEdit", "", false},
        {"Command2", "QPushButton", "另存为", false},
        {"Label5(3)", "QLabel", "文件长度           字节", true},
        {"Text8", "QLineEdit", "", true},
        {"Label5(2)", "QLabel", "起始地址           H", true},
        {"Text9", "QLineEdit", "", true},
        {"Frame3", "QGroupBox", "hex文件的格式", false},
        {"Option1(0)", "QRadioButton", "Intel", false},
        {"Option1(1)", "QRadioButton", "Motorola", false},
        {"Option1(2)", "QRadioButton", "Tektronics", false},
        {"Option1(3)", "QRadioButton", "XTI SDSMAC", false},
        {"Option1(4)", "QRadioButton", "Straight HEX", false},
        {"Option1(5)", "QRadioButton", "DMD16 HEX", false},
        {"Frame4", "QGroupBox", "空字节填充为", false},
        {"Option2(0)", "QRadioButton", "00H", false},
        {"Option2(1)", "QRadioButton", "FFH", false},
        {"Frame5", "QGroupBox", "起始地址", true},
        {"Text3", "QLineEdit", "0", false},
        {"Frame6", "QGroupBox", "CPU", true},
        {"Option3(0)", "QRadioButton", "MCS-51", false},
        {"Option3(1)", "QRadioButton", "MCS-48", false},
        {"Option3(2)", "QRadioButton", "", true},
        {"Frame7", "QGroupBox", "", true},
        {"Frame10", "QGroupBox", "", true},
        {"Text5", "QLineEdit", "", false},
        {"Frame11", "QGroupBox", "", true},
        {"Text6", "QLineEdit", "", false},
        {"Frame8", "QGroupBox", "", true},
        {"Combo3", "QComboBox", "", false},
        {"Label3", "QLabel", "片内ROM空间", false},
        {"Label4", "QLabel", "", false},
        {"Frame9", "QGroupBox", "合并后的文件另存为", true},
        {"Text4", "QLineEdit", "", false},
        {"Command4", "QPushButton", "另存为", false},
        {"Frame12", "QGroupBox", "空字节填充为", true},
        {"Option4(0)", "QRadioButton", "00H", false},
        {"Option4(1)", "QRadioButton", "FFH", false},
        {"Frame13", "QGroupBox", "合并方式", true},
        {"Option5(0)", "QRadioButton", "直接连接", false},
        {"Option5(1)", "QRadioButton", "按地址连接", false},
        {"Command3", "QPushButton", "开   始", false},
    };
    // SCOPED_TRACE adds the control name to every failure inside the loop, since all rows share
    // the same three checks.
    for (const ControlRow& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget* w = child(r.name);
        ASSERT_NE(w, nullptr);
        // The class name must match exactly, so a subclass or another widget type with the same
        // name fails.
        EXPECT_STREQ(w->metaObject()->className(), r.type);
        EXPECT_EQ(text(w), QString::fromUtf8(r.caption));
        EXPECT_EQ(w->isHidden(), r.hidden);
    }
    zhform* d = dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("文件格式转换"));
    EXPECT_FALSE(d->Command3->isEnabled());
    // The first button of each option group starts checked, matching the field defaults checked
    // below.
    for (QRadioButton* b : {d->Option1[0], d->Option2[0], d->Option3[0], d->Option4[0], d->Option5[0]})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_TRUE(d->Text7->isReadOnly());
    EXPECT_TRUE(d->Text8->isReadOnly());

    // Defaults of the fields the option handlers set: HexFormat "i" goes with Option1[0], HexFill
    // "0" and MergeFill 0 with the 00H buttons, CpuChoice "0" with MCS-51.
    EXPECT_EQ(d->FirstFile, QString());
    EXPECT_EQ(d->SecondFile, QString());
    EXPECT_EQ(d->HexFormat, QStringLiteral("i"));
    EXPECT_EQ(d->HexFill, QStringLiteral("0"));
    EXPECT_EQ(d->MergeFill, 0);
    EXPECT_EQ(d->CpuChoice, QStringLiteral("0"));
    EXPECT_FALSE(d->MergeByAddress);
}

TEST_F(ZhformTest, LoadClosesTheConflictingWindowsInOrder)
{
    editForm::NewDocument();
    wm().form<assembler>();
    for (FormBase* f : std::initializer_list<FormBase*>{wm().form<zcForm>(), wm().form<cazaozf>(),
                                                        wm().form<cazaozl>(), wm().form<frmAbout>()})
        ASSERT_NE(f, nullptr);
    QStringList closed;
    wm().onUnloaded = [&](const QString& n) { closed << n; };
    // The queued No answers the editor's unsaved-document question, so the editor closes without
    // saving and the remaining windows can follow.
    scripted().answers.push_back(Answer::No); // the editor's save question

    wm().form<zhform>();

    // Windows close in this fixed order and only zhform stays loaded, so a change in the order the
    // load closes them shows here.
    EXPECT_EQ(closed, QStringList({"editForm", "assembler", "zcForm", "cazaozf", "cazaozl", "frmAbout"}));
    EXPECT_EQ(scripted().messageTexts(), QStringList{QStringLiteral("源程序未保存，现在保存吗？")});
    EXPECT_EQ(wm().loadedNames(), QStringList{"zhform"});
}

TEST_F(ZhformTest, LoadClosesTheAssemblerDialog)
{
    wm().form<asmform>();
    wm().form<zhform>();
    EXPECT_EQ(wm().loadedNames(), QStringList{"zhform"});
}

TEST_F(ZhformTest, EditorKeptByCancelAndTheDialogStillLoads)
{
    // A new document makes the editor ask to save when the launcher tries to close it.
    editForm::NewDocument();
    // Cancel keeps the editor open; the launcher must still load the dialog and put it in
    // disassembly mode.
    scripted().answers.push_back(Answer::Cancel);
    main->trigger(QStringLiteral("dasm51"));
    EXPECT_NE(wm().ifLoaded<editForm>(), nullptr);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->Label1->text(), QStringLiteral("反汇编"));
}

TEST_F(ZhformTest, ANewLoadRestoresTheDefaults)
{
    // Changes made in one load must not survive an unload; the second launch must see the defaults
    // again.
    main->trigger(QStringLiteral("dasm48"));
    zhform* d = dialog();
    d->Option1[3]->click();
    d->Option2[1]->click();
    d->Option5[1]->click();
    d->Text3->setText(QStringLiteral("100"));
    // Unloading by name discards this instance, so the next trigger creates a new dialog.
    wm().unload(QStringLiteral("zhform"));

    main->trigger(QStringLiteral("dasm51"));
    d = dialog();
    EXPECT_EQ(d->HexFormat, QStringLiteral("i"));
    EXPECT_EQ(d->HexFill, QStringLiteral("0"));
    EXPECT_FALSE(d->MergeByAddress);
    EXPECT_TRUE(d->Option1[0]->isChecked());
    EXPECT_EQ(d->Text3->text(), QStringLiteral("0"));
    EXPECT_FALSE(d->Command3->isEnabled());
}

// --- Disassembly launchers -------------------------------------------------------

struct LauncherRow {
    // commands are menu actions triggered in order; cpu is the CpuChoice value expected afterwards
    // and the index of the Option3 button that must be checked.
    const char* name;
    std::vector<const char*> commands;
    bool bothFilesChosen; // the dialog was open in another mode with both files
    int cpu;
};

void PrintTo(const LauncherRow& r, std::ostream* os)
{
    *os << r.name;
}

class Launchers : public ZhformTest, public ::testing::WithParamInterface<LauncherRow> {};

TEST_P(Launchers, ConfigureTheDisassemblyMode)
{
    const LauncherRow& r = GetParam();
    // Puts the dialog in compare mode with both file boxes filled and Start enabled, and changes
    // captions, so the checks below can show what the launcher resets and what it leaves alone.
    if (r.bothFilesChosen) {
        zhform* d = wm().form<zhform>();
        d->Label1->setText(QStringLiteral("文件比较"));
        d->ShowOnlyFrames({1, 2, 9, 13});
        for (QWidget* w : std::initializer_list<QWidget*>{d->Label5[0], d->Label5[1], d->Label5[2],
                                                          d->Label5[3], d->Text7, d->Text8, d->Text9})
            w->show();
        d->Command2->setText(QStringLiteral("浏  览"));
        d->Option3[0]->setText(QStringLiteral("MCS48 TO MCS51"));
        d->Option3[1]->hide();
        // The two scripted choices answer Command1's open dialog and then Command2's.
        scripted().files = {file("a.bin"), file("b.bin")};
        d->Command1_Click();
        d->Command2_Click();
        ASSERT_TRUE(d->Command3->isEnabled());
        d->CpuChoice = QStringLiteral("9"); // shows that the selection ran its handler
    }
    for (const char* c : r.commands)
        ASSERT_TRUE(main->trigger(QString::fromLatin1(c)));

    zhform* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("反汇编"));
    ASSERT_NE(d->subWindow(), nullptr);
    EXPECT_EQ(d->subWindow()->windowTitle(), QStringLiteral("反汇编"));
    EXPECT_FALSE(d->isHidden());
    EXPECT_EQ(d->Label1->text(), QStringLiteral("反汇编"));
    EXPECT_EQ(d->Frame1->title(), QStringLiteral("请选择待反汇编的文件"));
    EXPECT_EQ(d->Frame2->title(), QStringLiteral("反汇编后的文件另存为"));
    // Only the file, output and CPU frames remain shown in disassembly mode, whatever frames the
    // earlier mode had shown.
    EXPECT_EQ(shownFrames(), QList<int>({1, 2, 6}));
    for (QWidget* w : std::initializer_list<QWidget*>{d->Label5[0], d->Label5[1], d->Label5[2],
                                                      d->Label5[3], d->Text7, d->Text8, d->Text9})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // Both file boxes are emptied even when the dialog had files chosen in another mode.
    EXPECT_EQ(d->Text1->text(), QString());
    EXPECT_EQ(d->Text2->text(), QString());
    // After the sentinel "9", the row Dasm51AfterBothFiles still expects "0" even though
    // Option3[0] was already checked, so the launcher must select through the handler.
    EXPECT_EQ(d->CpuChoice, QString::number(r.cpu));
    EXPECT_TRUE(d->Option3[size_t(r.cpu)]->isChecked());

    // Left alone: Start, Command2's caption, the CPU options' captions.
    EXPECT_EQ(d->Command3->isEnabled(), r.bothFilesChosen);
    // Option3[2] stays hidden in every row, as it is at load.
    EXPECT_TRUE(d->Option3[2]->isHidden());
    if (r.bothFilesChosen) {
        EXPECT_EQ(d->Command2->text(), QStringLiteral("浏  览"));
        EXPECT_EQ(d->Option3[0]->text(), QStringLiteral("MCS48 TO MCS51"));
        EXPECT_TRUE(d->Option3[1]->isHidden());
    } else {
        EXPECT_EQ(d->Command2->text(), QStringLiteral("另存为"));
        EXPECT_EQ(d->Option3[0]->text(), QStringLiteral("MCS-51"));
        EXPECT_FALSE(d->Option3[1]->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Launchers,
    ::testing::Values(LauncherRow{"Dasm51", {"dasm51"}, false, 0},
                      LauncherRow{"Dasm48", {"dasm48"}, false, 1},
                      LauncherRow{"Dasm48ThenDasm51", {"dasm48", "dasm51"}, false, 0},
                      LauncherRow{"Dasm51AfterBothFiles", {"dasm51"}, true, 0},
                      LauncherRow{"Dasm48AfterBothFiles", {"dasm48"}, true, 1},
                      LauncherRow{"Dasm48ThenDasm51AfterBothFiles", {"dasm48", "dasm51"}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- File buttons ----------------------------------------------------------------

const char* const FH = "Text Files (*.hex)|*.hex";
const char* const FO = "Text Files (*.obj)|*.obj";
const char* const FB = "Text Files (*.bin)|*.bin";
const char* const FBA = "Text Files (*.bin)|*.bin|All Files (*.*)|*.*";
// Compare accepts bin, lst and lt files besides any file; each filter is a list of description and
// pattern pairs separated by '|'.
const char* const FC =
    "Text Files (*.bin)|*.bin|Text Files (*.lst)|*.lst|Text Files (*.lt)|*.lt|All Files (*.*)|*.*";
const char* const FA = "Text Files (*.asm)|*.asm|All Files (*.*)|*.*";

struct PickerRow {
    const char* name;
    const char* mode;
    int button;            // 1 or 2
    bool open;             // open dialog, else save
    const char* title;     // nullptr: the button does nothing in this mode
    const char* filter;
    const char* ext;
    bool length;           // the length box shows the file's size
    bool currentFile;      // CurrentFile takes the path
};

void PrintTo(const PickerRow& r, std::ostream* os)
{
    *os << r.name;
}

// Each row describes one file button in one mode: which dialog it opens, with which title, filter
// and default extension, and what it fills in.
class Pickers : public ZhformTest, public ::testing::WithParamInterface<PickerRow> {
protected:
    // The dialog in the row's mode with every other box filled, so Start's
    // rule holds once the button's box is filled too.
    zhform* prepare()
    {
        const PickerRow& r = GetParam();
        zhform* d = wm().form<zhform>();
        d->Label1->setText(QString::fromUtf8(r.mode));
        (r.button == 1 ? d->Text2 : d->Text1)->setText(path("other.bin"));
        // Text4 is the merge output; filling it lets the merge rows satisfy their Start rule too.
        d->Text4->setText(path("merged.bin"));
        // A sentinel, so the rows can show whether the choice was copied to CurrentFile.
        Module1::CurrentFile = QStringLiteral("before");
        return d;
    }
    // Button 1 works on Text1 and Text7, button 2 on Text2 and Text8.
    QLineEdit* box(zhform* d) const { return GetParam().button == 1 ? d->Text1 : d->Text2; }
    QLineEdit* lengthBox(zhform* d) const { return GetParam().button == 1 ? d->Text7 : d->Text8; }
    void click(zhform* d) const { GetParam().button == 1 ? d->Command1_Click() : d->Command2_Click(); }
};

TEST_P(Pickers, AChoiceFillsTheBoxesAndAppliesTheRule)
{
    const PickerRow& r = GetParam();
    zhform* d = prepare();
    // Seven bytes of content, so rows that show a length must put "7" into the length box.
    const QString chosen = file(QStringLiteral("chosen.bin"), "1234567");
    scripted().files.push_back(chosen);
    click(d);

    // The row says which kind of dialog is expected; no request of the other kind may appear.
    const auto& requests = r.open ? scripted().openRequests : scripted().saveRequests;
    const auto& others = r.open ? scripted().saveRequests : scripted().openRequests;
    EXPECT_TRUE(others.isEmpty());
    // A null title marks a button that does nothing in that mode: no dialog, the box stays empty
    // and Start stays disabled.
    if (!r.title) {
        EXPECT_TRUE(requests.isEmpty());
        EXPECT_EQ(box(d)->text(), QString());
        EXPECT_FALSE(d->Command3->isEnabled());
        return;
    }
    ASSERT_EQ(requests.size(), 1);
    const platform::FileRequest& q = requests.front();
    EXPECT_EQ(q.title, QString::fromUtf8(r.title));
    EXPECT_EQ(q.filter, QString::fromUtf8(r.filter));
    EXPECT_EQ(q.defaultExt, QString::fromUtf8(r.ext));
    // Open dialogs require an existing file, save dialogs ask before overwriting, and neither
    // proposes a name.
    EXPECT_EQ(q.mustExist, r.open);
    EXPECT_EQ(q.overwritePrompt, !r.open);
    EXPECT_EQ(q.proposedName, QString());

    EXPECT_EQ(box(d)->text(), chosen);
    EXPECT_EQ(lengthBox(d)->text(), r.length ? QStringLiteral("7") : QString());
    EXPECT_EQ(Module1::CurrentFile, r.currentFile ? chosen : QStringLiteral("before"));
    // Start becomes enabled because prepare filled every other box the mode's rule needs.
    EXPECT_TRUE(d->Command3->isEnabled());
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_P(Pickers, ACancelChangesNothing)
{
    const PickerRow& r = GetParam();
    // A save dialog may also answer with an empty name.
    std::vector<std::optional<QString>> cancels = {std::nullopt};
    if (!r.open)
        cancels.push_back(QString());
    for (const std::optional<QString>& cancel : cancels) {
        zhform* d = prepare();
        box(d)->setText(QStringLiteral("kept"));
        lengthBox(d)->setText(QStringLiteral("3"));
        // Merge and compare clear Label4 on a real first-file choice, so a cancelled choice must
        // leave it.
        d->Label4->setText(QStringLiteral("split result"));
        // Every other box is filled, so if a cancel still applied the Start rule, Start would turn
        // enabled and this row would fail.
        d->Command3->setEnabled(false);
        scripted().files.push_back(cancel);
        click(d);
        EXPECT_EQ(box(d)->text(), QStringLiteral("kept"));
        EXPECT_EQ(lengthBox(d)->text(), QStringLiteral("3"));
        EXPECT_EQ(d->Label4->text(), QStringLiteral("split result"));
        EXPECT_EQ(Module1::CurrentFile, QStringLiteral("before"));
        EXPECT_FALSE(d->Command3->isEnabled());
        EXPECT_TRUE(scripted().messages.isEmpty());
    }
}

// Merge and compare use button 2 to open a second input instead of saving; the last row shows that
// the mode key is compared with its exact case.
INSTANTIATE_TEST_SUITE_P(
    Rows, Pickers,
    ::testing::Values(
        PickerRow{"HexToBin1", "hex to bin", 1, true, "请选择待转换的文件", FH, "hex", false, false},
        PickerRow{"ObjToBin1", "obj to bin", 1, true, "请选择待转换的文件", FO, "obj", false, false},
        PickerRow{"BinToObj1", "bin to obj", 1, true, "请选择待转换的文件", FB, "bin", false, false},
        PickerRow{"BinToHex1", "bin to hex", 1, true, "请选择待转换的文件", FBA, "bin", false, false},
        PickerRow{"Split1", "bin 代码拆分", 1, true, "请选择待拆分的文件", FBA, "bin", true, false},
        PickerRow{"Merge1", "bin 代码合并", 1, true, "请选择待合并的第一个文件", FBA, "bin", true, false},
        PickerRow{"Compare1", "文件比较", 1, true, "请选择待比较的第一个文件", FC, "bin", true, false},
        PickerRow{"Disassembly1", "反汇编", 1, true, "请选择待反汇编的文件", FBA, "bin", false, true},
        PickerRow{"Porting1", "源程序移植", 1, true, "请选择待移植的文件", FA, "asm", false, true},
        PickerRow{"Unscramble1", "bin 代码还原", 1, true, nullptr, "", "", false, false},
        PickerRow{"HexToBin2", "hex to bin", 2, false, "转换后的文件另存为", FB, "bin", false, false},
        PickerRow{"ObjToBin2", "obj to bin", 2, false, "转换后的文件另存为", FB, "bin", false, false},
        PickerRow{"BinToObj2", "bin to obj", 2, false, "转换后的文件另存为", FO, "obj", false, false},
        PickerRow{"BinToHex2", "bin to hex", 2, false, "转换后的文件另存为", FH, "hex", false, false},
        PickerRow{"Disassembly2", "反汇编", 2, false, "反汇编后的文件另存为", FA, "asm", false, false},
        PickerRow{"Porting2", "源程序移植", 2, false, "移植后的文件另存为", FA, "asm", false, false},
        PickerRow{"Merge2", "bin 代码合并", 2, true, "请选择待合并的第二个文件", FBA, "bin", true, false},
        PickerRow{"Compare2", "文件比较", 2, true, "请选择待比较的第二个文件", FC, "bin", true, false},
        PickerRow{"Split2", "bin 代码拆分", 2, true, nullptr, "", "", false, false},
        PickerRow{"Unscramble2", "bin 代码还原", 2, true, nullptr, "", "", false, false},
        PickerRow{"KeyComparedExactly", "HEX TO BIN", 1, true, nullptr, "", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZhformTest, MergeInputNamedLikeTheOutputIsRefused)
{
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        // The loop reuses one scripted state, so queued files and recorded boxes must be cleared
        // between the two buttons.
        scripted().reset();
        zhform* d = wm().form<zhform>();
        d->Label1->setText(QStringLiteral("bin 代码合并"));
        const QString out = file(QStringLiteral("merged.bin"));
        // Text4 names the merge output; choosing that same file as either input is refused.
        d->Text4->setText(out);
        QLineEdit* box = button == 1 ? d->Text1 : d->Text2;
        QLineEdit* length = button == 1 ? d->Text7 : d->Text8;
        d->Text1->setText(path("one.bin"));
        d->Text2->setText(path("two.bin"));
        length->setText(QStringLiteral("9"));
        d->Label4->setText(QStringLiteral("split result"));
        d->Command3->setEnabled(false);
        // The scripted answer picks the output file itself as the input.
        scripted().files.push_back(out);
        button == 1 ? d->Command1_Click() : d->Command2_Click();

        // This refusal is an information box with an empty title and only Ok, unlike the Start
        // boxes.
        EXPECT_EQ(onlyBox(), describe(QStringLiteral("要合并的文件不可以与合并后的文件同名！"), QString(), Icon::Information, Buttons::Ok));
        // The refused choice changes neither the box, nor its length, nor Label4, nor Start.
        EXPECT_EQ(box->text(), button == 1 ? path("one.bin") : path("two.bin"));
        EXPECT_EQ(length->text(), QStringLiteral("9"));
        EXPECT_EQ(d->Label4->text(), QStringLiteral("split result"));
        EXPECT_FALSE(d->Command3->isEnabled());
    }
}

TEST_F(ZhformTest, MergeAndCompareFirstFileEmptiesTheSplitResult)
{
    for (const char* mode : {"bin 代码合并", "文件比较", "bin 代码拆分"}) {
        SCOPED_TRACE(mode);
        zhform* d = wm().form<zhform>();
        d->Label1->setText(QString::fromUtf8(mode));
        d->Label4->setText(QStringLiteral("split result"));
        scripted().files.push_back(file(QStringLiteral("in.bin")));
        d->Command1_Click();
        // Label4 is emptied by a first-file choice in merge and compare; split mode keeps it.
        EXPECT_EQ(d->Label4->text().isEmpty(), QString::fromUtf8(mode) != QStringLiteral("bin 代码拆分"));
    }
}

TEST_F(ZhformTest, BinToHexNeedsTheStartAddressToo)
{
    zhform* d = wm().form<zhform>();
    d->Label1->setText(QStringLiteral("bin to hex"));
    // With the start address empty, choosing both files still leaves Start disabled in bin to hex.
    d->Text3->clear();
    scripted().files = {file(QStringLiteral("in.bin")), path("out.hex")};
    d->Command1_Click();
    d->Command2_Click();
    EXPECT_FALSE(d->Command3->isEnabled());
    // Editing Text3 reapplies the rule both ways: a non-empty address enables Start and clearing
    // it disables Start again.
    d->Text3->setText(QStringLiteral("8000"));
    EXPECT_TRUE(d->Command3->isEnabled());
    d->Text3->clear();
    EXPECT_FALSE(d->Command3->isEnabled());
}

TEST_F(ZhformTest, TypingAPathLeavesStartAlone)
{
    zhform* d = wm().form<zhform>();
    d->Label1->setText(QStringLiteral("bin to obj"));
    // Typing paths does not run the Start rule; only the file buttons and option selections do.
    d->Text1->setText(QStringLiteral("a.bin"));
    d->Text2->setText(QStringLiteral("b.obj"));
    EXPECT_FALSE(d->Command3->isEnabled());
    // After Start is enabled by hand, clearing Text1 still leaves it enabled, because typing does
    // not recheck the rule.
    d->Command3->setEnabled(true);
    d->Text1->clear();
    EXPECT_TRUE(d->Command3->isEnabled());
}

// --- Options and Start rules -----------------------------------------------------

TEST_F(ZhformTest, OptionButtonsSetTheirFields)
{
    zhform* d = wm().form<zhform>();
    // Codes by button index: button i gets formats[(i + 5) % 6], so button 1 gives "m" and button
    // 0 gives "i".
    const char* formats[] = {"m", "t", "x", "s", "d", "i"};
    // Button 0 is clicked last because HexFormat already holds "i" at load; a click on it at the
    // start could not show a change.
    for (int i : {1, 2, 3, 4, 5, 0}) {
        d->Option1[size_t(i)]->click();
        EXPECT_EQ(d->HexFormat, QString::fromLatin1(formats[(i + 5) % 6]));
    }
    d->Option2[1]->click();
    EXPECT_EQ(d->HexFill, QStringLiteral("1"));
    d->Option2[0]->click();
    EXPECT_EQ(d->HexFill, QStringLiteral("0"));
    d->Option3[1]->click();
    EXPECT_EQ(d->CpuChoice, QStringLiteral("1"));
    d->Option3[0]->click();
    EXPECT_EQ(d->CpuChoice, QStringLiteral("0"));
    d->Option4[1]->click();
    // MergeFill is an integer, 0 or 255, while HexFill is the string "0" or "1".
    EXPECT_EQ(d->MergeFill, 255);
    d->Option4[0]->click();
    EXPECT_EQ(d->MergeFill, 0);

    // Indexes beyond a group's buttons.
    d->Option3_Click(5);
    EXPECT_EQ(d->CpuChoice, QStringLiteral("5"));
    d->Option3_Click(6);
    d->Option1_Click(6);
    d->Option2_Click(2);
    d->Option4_Click(2);
    EXPECT_EQ(d->CpuChoice, QStringLiteral("5"));
    EXPECT_EQ(d->HexFormat, QStringLiteral("i"));
    EXPECT_EQ(d->HexFill, QStringLiteral("0"));
    EXPECT_EQ(d->MergeFill, 0);

    // A selection from code runs the handler, also for the selected button.
    d->Select(d->Option3, 0);
    // Select runs the handler even for the already-checked Option3[0], bringing CpuChoice back
    // from "5" to "0".
    EXPECT_EQ(d->CpuChoice, QStringLiteral("0"));
    d->Select(d->Option1, 4);
    EXPECT_EQ(d->HexFormat, QStringLiteral("s"));
    EXPECT_TRUE(d->Option1[4]->isChecked());
}

// The text of Text1, Text2, Text4 and Text9, the Option5 index to select, and whether Start must
// end up enabled.
struct MergeRuleRow {
    const char* name;
    const char* text1;
    const char* text2;
    const char* text4;
    const char* text9;
    int option5;
    bool start;
};

void PrintTo(const MergeRuleRow& r, std::ostream* os)
{
    *os << r.name;
}

class MergeRule : public ZhformTest, public ::testing::WithParamInterface<MergeRuleRow> {};

TEST_P(MergeRule, MergeModeOptionShowsTheAddressAndAppliesRM)
{
    const MergeRuleRow& r = GetParam();
    zhform* d = wm().form<zhform>();
    d->Text1->setText(QString::fromUtf8(r.text1));
    d->Text2->setText(QString::fromUtf8(r.text2));
    d->Text4->setText(QString::fromUtf8(r.text4));
    d->Text9->setText(QString::fromUtf8(r.text9));
    // Start is preset to the opposite of the expected state, so only the rule applied by the
    // selection can reach it.
    d->Command3->setEnabled(!r.start);
    d->Select(d->Option5, r.option5);
    EXPECT_EQ(d->MergeByAddress, r.option5 == 1);
    // Text9, its label and the by-address fill frame are shown only for option 1, merging by
    // address.
    for (QWidget* w : std::initializer_list<QWidget*>{d->Text9, d->Label5[2], d->Frame12})
        EXPECT_EQ(w->isHidden(), r.option5 == 0) << w->objectName().toStdString();
    EXPECT_EQ(d->Command3->isEnabled(), r.start);
}

// Merging directly needs Text1, Text2 and Text4; merging by address also needs the address in
// Text9, so ByAddressNoAddress stays disabled.
INSTANTIATE_TEST_SUITE_P(
    Rows, MergeRule,
    ::testing::Values(MergeRuleRow{"DirectAllSet", "a", "b", "c", "", 0, true},
                      MergeRuleRow{"DirectNoOutput", "a", "b", "", "", 0, false},
                      MergeRuleRow{"DirectNoSecond", "a", "", "c", "", 0, false},
                      MergeRuleRow{"ByAddressNoAddress", "a", "b", "c", "", 1, false},
                      MergeRuleRow{"ByAddressWithAddress", "a", "b", "c", "100", 1, true},
                      MergeRuleRow{"ByAddressNoFirst", "", "b", "c", "100", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripPath, FolderPartWithItsSeparator)
{
    // Both '/' and '\\' count as separators and the part up to the last one is kept: "x/y\\z.bin"
    // gives "x/y\\". A name without any separator comes back whole, as "a.bin" does.
    const std::pair<const char*, const char*> rows[] = {
        {"C:\\ls51\\a.bin", "C:\\ls51\\"}, {"a.bin", "a.bin"},   {"/home/u/a.bin", "/home/u/"},
        {"x/y\\z.bin", "x/y\\"},           {"dir\\", "dir\\"},   {"", ""},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(zhform::StripPath(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// --- Start checks and dispatch ---------------------------------------------------

enum class Case { Text1Empty, NoSuchFile, Folder, HiddenFile, Text2Empty, AllSet };

struct StartRow {
    const char* name;
    const char* mode;
    Case what;
    // The one box expected after Start, shown with the Info title and an exclamation icon.
    const char* message;      // nullptr: no box
    const char* worker;       // nullptr: none
};

void PrintTo(const StartRow& r, std::ostream* os)
{
    *os << r.name;
}

class StartChecks : public ZhformTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(StartChecks, CheckInOrderThenDispatch)
{
    const StartRow& r = GetParam();
    // The recording dialog logs dispatched workers instead of running them.
    zhform* d = recording();
    d->Label1->setText(QString::fromUtf8(r.mode));
    Module1::CurrentFile = QStringLiteral("before");
    // A folder and a dot-file are both given as input; each must be reported like a missing file.
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // Three raw bytes, which the obj to bin row cannot read as hex text.
    const QString input = file(QStringLiteral("in.bin"), QByteArray("\x02\x00\x30", 3));
    const QString output = path("out.x");
    switch (r.what) {
    // Text1Empty fills only the output box, so the input check must come first and stop Start.
    case Case::Text1Empty: d->Text2->setText(output); break;
    case Case::NoSuchFile: d->Text1->setText(path("none.bin")); break;
    case Case::Folder: d->Text1->setText(path("folder")); break;
    case Case::HiddenFile: d->Text1->setText(file(QStringLiteral(".hidden.bin"))); break;
    case Case::Text2Empty: d->Text1->setText(input); break;
    case Case::AllSet:
        d->Text1->setText(input);
        d->Text2->setText(output);
        break;
    }
    d->Command3_Click();

    const QString mode = QString::fromUtf8(r.mode);
    // Modes ending in " bin" or " obj" store the input in FirstFile; the others store it in
    // Module1::CurrentFile. For example "bin to obj" ends in " obj", so FirstFile receives the
    // input and CurrentFile keeps "before".
    const bool conversion = mode.endsWith(QStringLiteral(" bin")) || mode.endsWith(QStringLiteral(" obj"));
    const bool inputStored = r.what == Case::Text2Empty || r.what == Case::AllSet;
    EXPECT_EQ(d->FirstFile, conversion && inputStored ? input : QString());
    EXPECT_EQ(Module1::CurrentFile, !conversion && inputStored ? input : QStringLiteral("before"));
    // SecondFile is set only when both checks pass.
    EXPECT_EQ(d->SecondFile, r.what == Case::AllSet ? output : QString());
    EXPECT_EQ(g_workers, r.worker ? QStringList{QString::fromLatin1(r.worker)} : QStringList());
    if (!r.message) {
        EXPECT_TRUE(scripted().messages.isEmpty());
        return;
    }
    // The check failures show Yes and No buttons; the conversion's result box shows only Ok.
    EXPECT_EQ(onlyBox(), describe(QString::fromUtf8(r.message), Info, Icon::Exclamation, r.what == Case::AllSet ? Buttons::Ok : Buttons::YesNo));
}

// Six rows per mode: m1 when Text1 is empty, m2 shared by a missing file, a folder and a dot-file,
// m3 when Text2 is empty, and the final box or worker when all is set.
#define CHECK_ROWS(prefix, mode, m1, m2, m3, done, worker)                                      \
    StartRow{prefix "Text1Empty", mode, Case::Text1Empty, m1, nullptr},                          \
        StartRow{prefix "NoSuchFile", mode, Case::NoSuchFile, m2, nullptr},                      \
        StartRow{prefix "Folder", mode, Case::Folder, m2, nullptr},                              \
        StartRow{prefix "HiddenFile", mode, Case::HiddenFile, m2, nullptr},                      \
        StartRow{prefix "Text2Empty", mode, Case::Text2Empty, m3, nullptr},                      \
        StartRow{prefix "AllSet", mode, Case::AllSet, done, worker}

// The conversions run in the dialog itself and dispatch no worker; disassembly and porting
// dispatch their worker and show no box.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartChecks,
    ::testing::Values(CHECK_ROWS("ObjToBin", "obj to bin", "请选择待转换的文件！", "待转换的文件不存在！",
                                 "请选择转换后的文件存放地址！", "obj文件中含有非十六进制字符，转换未完成！", nullptr),
                      CHECK_ROWS("BinToObj", "bin to obj", "请选择待转换的文件！", "待转换的文件不存在！",
                                 "请选择转换后的文件存放地址！", "转换完成！", nullptr),
                      CHECK_ROWS("Disassembly", "反汇编", "请选择待反汇编的文件！", "待反汇编的文件不存在！",
                                 "请选择反汇编后的文件存放地址！", nullptr, "Disassemble51"),
                      CHECK_ROWS("Porting", "源程序移植", "请选择待移植的文件！", "待移植的文件不存在！",
                                 "请选择移植后的文件存放地址！", nullptr, "Port48To51")),
    [](const auto& info) { return std::string(info.param.name); });

// Disassembly goes to the 51 worker for CPU "0" and to the 48 worker for "1"; porting runs only
// for "0". Every other mode key, including case variants such as "OBJ TO BIN" and the empty key,
// goes to RunFileTool.
TEST_F(ZhformTest, StartDispatchesOnTheExactKeyAndTheCpu)
{
    struct Row {
        const char* mode;
        const char* cpu;
        const char* worker;
    };
    const Row rows[] = {
        {"反汇编", "0", "Disassemble51"},   {"反汇编", "1", "Disassemble48"},
        {"反汇编", "2", nullptr},           {"源程序移植", "0", "Port48To51"},
        {"源程序移植", "1", nullptr},       {"hex to bin", "0", "RunFileTool"},
        {"bin to hex", "0", "RunFileTool"}, {"bin 代码拆分", "0", "RunFileTool"},
        {"bin 代码合并", "0", "RunFileTool"}, {"文件比较", "0", "RunFileTool"},
        {"bin 代码还原", "0", "RunFileTool"}, {"hex TO bin", "0", "RunFileTool"},
        {"OBJ TO BIN", "0", "RunFileTool"}, {"", "0", "RunFileTool"},
    };
    const QString input = file(QStringLiteral("in.bin"));
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.mode) + " " + r.cpu);
        g_workers.clear();
        scripted().reset();
        // The first row loads the recording dialog and later rows reuse it, so each row only
        // changes its mode and CPU.
        zhform* d = dialog() ? dialog() : recording();
        d->Label1->setText(QString::fromUtf8(r.mode));
        d->CpuChoice = QString::fromLatin1(r.cpu);
        d->Text1->setText(input);
        d->Text2->setText(path("out.asm"));
        d->Command3_Click();
        EXPECT_EQ(g_workers, r.worker ? QStringList{QString::fromLatin1(r.worker)} : QStringList());
        EXPECT_TRUE(scripted().messages.isEmpty());
    }
}

// The hand-off of a result to the editor unloads the dialog while Start is
// still on the stack; here the dialog is even destroyed inside the worker.
class EditorLoadingZhform : public zhform {
public:
    // The flag outlives the object, so the test can see that the dialog was actually destroyed.
    ~EditorLoadingZhform() override { destroyed = true; }
    void Disassemble51() override
    {
        // Writes a minimal output file, then opens it in the editor, which unloads the dialog
        // while Command3_Click is still running.
        textfile::writeLines(SecondFile, {QStringLiteral("ORG 0000H"), QStringLiteral("END")});
        editForm::OpenGeneratedFile(SecondFile);
        // Delivering deferred deletions now destroys the unloaded dialog before the worker returns
        // to Start.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static bool destroyed;
};
bool EditorLoadingZhform::destroyed = false;

TEST_F(ZhformTest, StartReturnsUntouchedWhenTheWorkerUnloadsTheDialog)
{
    EditorLoadingZhform::destroyed = false;
    // Loaded before the launcher, so the dasm51 trigger reuses this instance and Start calls its
    // Disassemble51.
    wm().load(new EditorLoadingZhform);
    main->trigger(QStringLiteral("dasm51"));
    zhform* d = dialog();
    ASSERT_NE(d, nullptr);
    d->Text1->setText(file(QStringLiteral("in.bin")));
    d->Text2->setText(path("out.asm"));
    d->Command3_Click();

    EXPECT_TRUE(EditorLoadingZhform::destroyed);
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_NE(wm().ifLoaded<editForm>(), nullptr);
    // The editor shows the file the worker wrote, and Start adds no box after its dialog is gone.
    EXPECT_EQ(main->DocumentPath, path("out.asm"));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// --- The .obj conversions from the dialog ------------------------------------------

struct ConvertRow {
    // Mode, input bytes, optional earlier output, expected output (nullopt keeps the earlier
    // bytes, or leaves no file), and the expected box text and buttons.
    const char* name;
    const char* mode;
    QByteArray input;
    std::optional<QByteArray> oldOutput;   // the output file before, if any
    std::optional<QByteArray> newOutput;   // nullopt: the output stays as it was
    const char* message;
    Buttons buttons = Buttons::Ok;
};

void PrintTo(const ConvertRow& r, std::ostream* os)
{
    *os << r.name;
}

class Conversions : public ZhformTest, public ::testing::WithParamInterface<ConvertRow> {};

// The length is given explicitly because the leading zero byte would otherwise end the string at
// once.
const QByteArray Five("\x00\x7F\xA5\xFF\x10", 5);
const char* const Done = "转换完成！";
const char* const BadChar = "obj文件中含有非十六进制字符，转换未完成！";
const char* const Odd = "obj文件中的十六进制数字个数为奇数，转换未完成！";

TEST_P(Conversions, OutputBytesAndMessage)
{
    const ConvertRow& r = GetParam();
    zhform* d = recording();
    d->Label1->setText(QString::fromUtf8(r.mode));
    const QString input = file(QStringLiteral("in.dat"), r.input);
    const QString output = path("out.dat");
    // Written only for rows that test replacement or keeping an existing output.
    if (r.oldOutput)
        file(QStringLiteral("out.dat"), *r.oldOutput);
    d->Text1->setText(input);
    d->Text2->setText(output);
    // Setting the boxes' text does not apply the Start rule, so Start is enabled by hand.
    d->Command3->setEnabled(true);
    d->Command3_Click();

    EXPECT_EQ(bytes(input), r.input);
    // The output holds the new bytes, else the earlier bytes, else it must not exist, which
    // bytes() reports as "<missing>".
    EXPECT_EQ(bytes(output), r.newOutput ? *r.newOutput : r.oldOutput.value_or("<missing>"));
    EXPECT_EQ(onlyBox(), describe(QString::fromUtf8(r.message), Info, Icon::Exclamation, r.buttons));
    // The dialog stays in its mode, ready to run again.
    EXPECT_EQ(dialog(), d);
    EXPECT_EQ(d->Label1->text(), QString::fromUtf8(r.mode));
    EXPECT_TRUE(d->Command3->isEnabled());
    EXPECT_TRUE(g_workers.isEmpty());
}

// Each byte becomes two uppercase hex digits and back: 00 7F A5 FF 10 gives "007FA5FF10". A
// shorter result replaces a 16-character output entirely, a final CR LF is skipped, lowercase
// digits are read, and a letter past F or an odd digit count refuses the run and leaves any
// earlier output.
INSTANTIATE_TEST_SUITE_P(
    Rows, Conversions,
    ::testing::Values(
        ConvertRow{"BinToObj", "bin to obj", Five, std::nullopt, "007FA5FF10", Done},
        ConvertRow{"ObjToBin", "obj to bin", "007FA5FF10", std::nullopt, Five, Done},
        ConvertRow{"EmptyBinToObj", "bin to obj", "", std::nullopt, "", Done},
        ConvertRow{"EmptyObjToBin", "obj to bin", "", std::nullopt, "", Done},
        ConvertRow{"BinToObjOntoLongerOutput", "bin to obj", "\x01\x02", "0123456789ABCDEF", "0102", Done},
        ConvertRow{"ObjToBinOntoLongerOutput", "obj to bin", "0102", "0123456789ABCDEF", "\x01\x02", Done},
        ConvertRow{"FinalCrLfIsSkipped", "obj to bin", "007F\r\n", std::nullopt, QByteArray("\x00\x7F", 2), Done},
        ConvertRow{"LowerCaseDigits", "obj to bin", "1a", std::nullopt, "\x1A", Done},
        ConvertRow{"LetterBeyondFRefused", "obj to bin", "0G", "old", std::nullopt, BadChar},
        ConvertRow{"OddDigitCountRefused", "obj to bin", "007", "old", std::nullopt, Odd},
        ConvertRow{"RefusedObjCreatesNoOutput", "obj to bin", "xyz", std::nullopt, std::nullopt, BadChar}),
    [](const auto& info) { return std::string(info.param.name); });

using rows::PrintTo;

// How the output box names the input.
enum class Naming { Same, Spelled, SymLink, HardLink };

// Mode, CPU choice, and how the output box names the input file.
struct SameFileRow {
    const char* name;
    const char* mode;
    const char* cpu;
    Naming naming;
};

class SameFile : public ZhformTest, public ::testing::WithParamInterface<SameFileRow> {};

// Refused before any worker runs: the input keeps its bytes.
TEST_P(SameFile, OneFileOnBothSidesIsRefusedAndKept)
{
    const SameFileRow& r = GetParam();
    zhform* d = recording();
    d->Label1->setText(QString::fromUtf8(r.mode));
    d->CpuChoice = QString::fromLatin1(r.cpu);
    // obj modes get valid hex text, the others raw bytes, so only the same-file check can stop the
    // run.
    const QByteArray content = QByteArray(r.mode).startsWith("obj") ? "0102" : "\x01\x02";
    // The subdirectory exists so that "sub/../in.dat" resolves to the input file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString input = file(QStringLiteral("in.dat"), content);
    QString output = input;
    switch (r.naming) {
    case Naming::Same: break;
    case Naming::Spelled: output = path("sub/../in.dat"); break;
    case Naming::SymLink:
        output = path("link.dat");
        // A symbolic link names the input under another path.
        ASSERT_TRUE(QFile::link(input, output));
        break;
    case Naming::HardLink:
        output = path("hard.dat");
        // A POSIX hard link gives the same file a second name, with no link visible in either
        // path.
        ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(output).constData()), 0);
        break;
    }
    d->Text1->setText(input);
    d->Text2->setText(output);
    d->Command3_Click();

    // Both names still hold the original bytes, and a symbolic link is still a link, so nothing
    // was written through the other name.
    EXPECT_EQ(bytes(input), content);
    EXPECT_EQ(bytes(output), content);
    EXPECT_EQ(QFileInfo(output).isSymLink(), r.naming == Naming::SymLink);
    EXPECT_TRUE(g_workers.isEmpty()) << g_workers.join(' ').toStdString();
    // Refused before any worker, with a Yes and No box titled Info.
    EXPECT_EQ(onlyBox(), describe(QStringLiteral("转换后的文件不能与待转换的文件相同！"), Info, Icon::Exclamation, Buttons::YesNo));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SameFile,
    ::testing::Values(SameFileRow{"BinToObj", "bin to obj", "0", Naming::Same},
                      SameFileRow{"ObjToBin", "obj to bin", "0", Naming::Same},
                      SameFileRow{"BinToObjLink", "bin to obj", "0", Naming::SymLink},
                      SameFileRow{"ObjToBinLink", "obj to bin", "0", Naming::SymLink},
                      SameFileRow{"BinToObjHardLink", "bin to obj", "0", Naming::HardLink},
                      SameFileRow{"Disassemble51", "反汇编", "0", Naming::Same},
                      SameFileRow{"Disassemble48", "反汇编", "1", Naming::Same},
                      SameFileRow{"Disassemble51Spelled", "反汇编", "0", Naming::Spelled},
                      SameFileRow{"Disassemble51Link", "反汇编", "0", Naming::SymLink},
                      SameFileRow{"Disassemble48Link", "反汇编", "1", Naming::SymLink},
                      SameFileRow{"Disassemble51HardLink", "反汇编", "0", Naming::HardLink},
                      SameFileRow{"Disassemble48HardLink", "反汇编", "1", Naming::HardLink}),
    rows::byName);

// Porting may rewrite its source in place.
TEST_F(ZhformTest, PortingOntoItsOwnInputStillRuns)
{
    zhform* d = recording();
    d->Label1->setText(QStringLiteral("源程序移植"));
    d->CpuChoice = QStringLiteral("0");
    const QString input = file(QStringLiteral("in.asm"));
    d->Text1->setText(input);
    // Porting is not refused when input and output are the same file; its worker is dispatched
    // without any box.
    d->Text2->setText(input);
    d->Command3_Click();
    EXPECT_EQ(g_workers, QStringList{QStringLiteral("Port48To51")});
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(ZhformTest, MissingOutputFolderIsReportedAndNothingIsCreated)
{
    zhform* d = recording();
    d->Label1->setText(QStringLiteral("bin to obj"));
    d->Text1->setText(file(QStringLiteral("in.bin")));
    // The output's parent folder does not exist; the run must report that it cannot write and must
    // not create the folder.
    d->Text2->setText(path("missing/out.obj"));
    d->Command3_Click();
    EXPECT_EQ(onlyBox(), describe(QStringLiteral("无法写入转换后的文件！"), Info, Icon::Exclamation, Buttons::Ok));
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

TEST_F(ZhformTest, UnreadableInputIsReportedAndTheOutputKept)
{
    zhform* d = recording();
    d->Label1->setText(QStringLiteral("bin to obj"));
    const QString input = file(QStringLiteral("in.bin"));
    const QString output = file(QStringLiteral("out.obj"), "old");
    // With all permissions removed, the input can no longer be opened by an ordinary user.
    QFile::setPermissions(input, QFileDevice::Permissions());
    // Some users, such as root, can still read the file; the test then skips, since no read error
    // can occur.
    QFile probe(input);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not bind this user";
    d->Text1->setText(input);
    d->Text2->setText(output);
    d->Command3_Click();
    EXPECT_EQ(onlyBox(), describe(QStringLiteral("无法读取待转换的文件！"), Info, Icon::Exclamation, Buttons::Ok));
    // The failed read leaves the earlier output bytes unchanged.
    EXPECT_EQ(bytes(output), "old");
}

} // namespace
