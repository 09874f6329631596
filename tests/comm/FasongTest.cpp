// The serial transfer window: opening and closing, the settings controls,
// the choosers, the send checks, and whole sends over a socat pty pair,
// with the failures a user meets (no device, device in use, a stalled line,
// the window closed mid-send).

#include "comm/fasong.h"
#include "common/Module1.h"
#include "platform/Settings.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "shell/editForm.h"
#include "shell/RichTextBox.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "PtyPair.h"
#include "support/QtPrint.h"
#include "support/Rows.h"

namespace {

using rows::PrintTo;

using namespace std::chrono_literals;
using ostrelin::test::scripted;
using platform::Answer;

// The expected message texts of a port that cannot be opened, a finished send and a stalled
// receiver.
const QString PortMessage = QStringLiteral("端口号无效，请变更端口再试。");
const QString DoneMessage = QStringLiteral("发送结束。");
const QString StallMessage = QStringLiteral("发送超时：对方没有接收数据，发送已停止。");

QByteArray pattern(qsizetype n, int seed = 1)
{
    QByteArray b(n, '\0');
    // Seed 1 gives 1, 8, 15 and so on. Each byte lies between 1 and 251.
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) % 251 + 1);   // never zero, so padding shows
    return b;
}

// What the line must carry for a file: per block the header (when given),
// then 256 bytes of the file, the last block filled up with zeros.
QByteArray expectedWire(const QByteArray& file, const QByteArray& header)
{
    QByteArray out;
    // A 300-byte file gives two blocks: 256 bytes, then 44 bytes padded with 212 zeros. With a
    // 4-byte header that is 520 bytes. An empty file gives nothing.
    for (qsizetype at = 0; at < file.size(); at += 256) {
        QByteArray data = file.mid(at, 256);
        data.append(QByteArray(256 - data.size(), '\0'));
        out += header + data;
    }
    return out;
}

QStringList lockNames()
{
    // These are the commands that the transfer window disables while it is open, in the group's
    // own order.
    return MDIForm1::groupMembers(MDIForm1::Group::TransferLock);
}

class FasongTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ostrelin::test::resetProgramState();
        // SendImage and BlockCount are static, so they outlive every window. They are cleared
        // here, or one test's file would show up in the next.
        fasong::SendImage.fill(0);
        fasong::BlockCount = 0;
        main = std::make_unique<MDIForm1>();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The unload hook is cleared before the main window is destroyed. A hook that captures a
        // test's local list would otherwise run on a dead list while the remaining windows unload.
        wm().onUnloaded = nullptr;
        main.reset();
        ostrelin::test::resetProgramState();
    }

    QString file(const char* name, const QByteArray& content)
    {
        // Files go into the fixture's temporary directory. Truncate makes a second write under the
        // same name replace the old content.
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return p;
    }
    // The window opened from the Transfer menu.
    fasong* open()
    {
        // The window is opened through the menu command. The result is null if it did not load.
        main->trigger(QStringLiteral("send1"));
        return wm().ifLoaded<fasong>();
    }
    // A pick from Combo1's list.
    static void pick(fasong* f, const char* rate)
    {
        // setCurrentIndex plus an explicit activated signal runs the rate handler as a user pick
        // does.
        const int i = f->Combo1->findText(QString::fromLatin1(rate));
        ASSERT_GE(i, 0) << rate;
        f->Combo1->setCurrentIndex(i);
        emit f->Combo1->activated(i);
    }
    static bool buttonsEnabled(const fasong* f)
    {
        return f->Command1->isEnabled() && f->Command2->isEnabled();
    }
    bool locked(bool on) const
    {
        // This is true when every command in the group is in the opposite state to on. So
        // locked(true) means all are disabled, and locked(false) means all are enabled.
        for (const QString& n : lockNames()) {
            if (main->isCommandEnabled(n) == on)
                return false;
        }
        return true;
    }

    std::unique_ptr<MDIForm1> main;
    QTemporaryDir dir;
};

// --- Opening and closing ------------------------------------------------------

TEST_F(FasongTest, OpensWithEveryControlInItsFirstState)
{
    fasong* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("通讯"));
    const std::pair<const char*, const char*> captions[] = {
        {"Frame2", "通讯端口"}, {"Frame3", "校验位"}, {"Frame1", "波特率"}, {"Frame9", "发送文件头"},
        {"Frame4", "待发送的文件"}, {"Frame7", "文件长度"}, {"Frame6", "待接收的文件另存为"},
        {"Frame8", "文件长度"}, {"Frame5", ""}};
    // Frame5 has an empty title, and the loop checks that as well.
    for (const auto& [name, caption] : captions) {
        const auto* g = f->findChild<QGroupBox*>(QString::fromLatin1(name));
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->title(), QString::fromUtf8(caption)) << name;
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"Option1(0)", "COM1"}, {"Option1(1)", "COM2"}, {"Option1(2)", "COM3"},
        {"Option1(3)", "COM4"}, {"Option2(0)", "无NONE"}, {"Option2(1)", "奇ODD"},
        {"Option2(2)", "偶EVEN"}, {"Option3(0)", "有(8位十六进制代码) "}, {"Option3(1)", "无"},
        {"Command1", "选  择"}, {"Command2", "发  送"}, {"Command3", "另存为"},
        {"Command4", "接  收"}};
    for (const auto& [name, caption] : buttons) {
        const auto* b = f->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption)) << name;
    }
    EXPECT_EQ(f->Label2->text(), QStringLiteral("通信参数"));

    EXPECT_TRUE(f->Option1[0]->isChecked());
    EXPECT_TRUE(f->Option2[0]->isChecked());
    EXPECT_TRUE(f->Option3[1]->isChecked());
    EXPECT_TRUE(f->Text5->isHidden());
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("9600"));
    QStringList items;
    for (int i = 0; i < f->Combo1->count(); ++i)
        items << f->Combo1->itemText(i);
    EXPECT_EQ(items, QStringList({"110", "300", "600", "1200", "2400", "4800", "9600", "14400",
                                  "19200", "28800", "38400", "56000", "128000", "256000"}));
    EXPECT_EQ(f->CommPort(), 1);
    // The settings text is the rate, the parity letter, 8 data bits and 1 stop bit.
    EXPECT_EQ(f->Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(f->ParityLetter(), u'n');
    EXPECT_FALSE(f->Text3->isEnabled());
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    EXPECT_TRUE(f->Frame6->isHidden());
    EXPECT_FALSE(f->Frame6->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_FALSE(f->Command4->isEnabled());
    EXPECT_FALSE(f->Text4->isEnabled());
    // Opening the window configures the port but does not open it.
    EXPECT_FALSE(f->port().isOpen());
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(FasongTest, OpeningLocksTheFrameAndNineMenusAndClosingUnlocksThem)
{
    // This pins the group's membership and order. The frame plus nine menu commands make ten
    // names.
    EXPECT_EQ(lockNames(), QStringList({"Frame1", "edit", "file1", "emluator1", "comp", "see1",
                                        "com", "ycxyz", "binzh", "cshsz"}));
    // This precondition shows that everything is enabled before the window opens, so the later
    // check proves the opening did it.
    ASSERT_TRUE(locked(false));
    fasong* f = open();
    EXPECT_TRUE(locked(true));
    // Commands outside the group stay enabled while the window is open.
    for (const char* n : {"help1", "comFZ", "htb", "zcx1"})
        EXPECT_TRUE(main->isCommandEnabled(QString::fromLatin1(n))) << n;
    // Unload returns true when the window really closed. Closing re-enables the whole group.
    ASSERT_TRUE(f->Unload());
    EXPECT_EQ(wm().ifLoaded<fasong>(), nullptr);
    EXPECT_TRUE(locked(false));
}

TEST_F(FasongTest, OpeningClosesTheTenWindowsInOrderTheEditorThroughItsPrompt)
{
    main->new1_Click();
    ASSERT_NE(wm().ifLoaded<editForm>(), nullptr);
    // Typing into the editor marks it modified, so closing it asks whether to save.
    QTest::keyClicks(wm().ifLoaded<editForm>()->RichTextBox1, QStringLiteral("nop"));
    // Stand-ins for the other windows the opening closes.
    const QStringList others = {"assembler", "syzcx", "emluator", "zcForm", "asmform",
                                "cazaozf", "cazaozl", "zhform", "frmAbout"};
    for (const QString& n : others)
        wm().load(new FormBase(n));
    QStringList closed;
    // The hook records each unloaded window's name in order.
    wm().onUnloaded = [&](const QString& n) { closed << n; };
    // The queued answer declines the editor's save prompt, so closing goes on without a file
    // dialog.
    scripted().answers.push_back(Answer::No);   // the editor's prompt: do not save
    fasong* f = open();
    ASSERT_NE(f, nullptr);
    // The editor closes first, through its prompt, and then the other nine in the order they were
    // loaded.
    EXPECT_EQ(closed, QStringList{"editForm"} + others);
    EXPECT_EQ(scripted().messages.size(), 1);   // the prompt
    // After the opening, the transfer window is the only window loaded.
    EXPECT_EQ(wm().loadedNames(), QStringList{"fasong"});
}

TEST_F(FasongTest, ReopeningStartsFromPortOneNineThousandSixHundredNoParityNoHeader)
{
    fasong* f = open();
    f->Option1[2]->click();
    f->Option2[2]->click();
    pick(f, "19200");
    f->Option3[0]->click();
    // COM3, even parity, rate 19200 and the header option are all changed before the window is
    // closed.
    ASSERT_EQ(f->Settings(), QStringLiteral("19200,e,8,1"));
    ASSERT_TRUE(f->Unload());
    // Deferred deletion is run so the old window is destroyed and the next opening builds a new
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = open();
    EXPECT_EQ(f->CommPort(), 1);
    EXPECT_EQ(f->Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(f->Option1[0]->isChecked());
    EXPECT_TRUE(f->Option2[0]->isChecked());
    EXPECT_TRUE(f->Option3[1]->isChecked());
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("9600"));
    // The rate list has its 14 design entries again, with no picked or typed entry added.
    EXPECT_EQ(f->Combo1->count(), 14);
}

// --- The file named by CurrentFile -----------------------------------------

struct LoadRow {
    const char* name;
    // A negative length means the test leaves the name unused on disk.
    qsizetype length;   // -1: no file of that name
    const char* text;
    std::int32_t blocks;
    const char* message;   // nullptr: none
};

class OpeningLoads : public FasongTest, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(OpeningLoads, ShowsTheLengthOrSaysWhyNot)
{
    const LoadRow& row = GetParam();
    // The Missing row points CurrentFile at a name with no file behind it.
    const QString p = row.length < 0 ? dir.filePath(QStringLiteral("new.bin"))
                                     : file("f.bin", pattern(row.length));
    Module1::CurrentFile = p;
    fasong* f = open();
    EXPECT_EQ(f->Text1->text(), p);
    // The length is shown in hex: 1234 is 04D2H, taking 5 blocks of 256, and 65536 is 10000H,
    // taking 256 blocks.
    EXPECT_EQ(f->Text3->text(), QString::fromLatin1(row.text));
    EXPECT_EQ(fasong::BlockCount, row.blocks);
    EXPECT_EQ(scripted().messageTexts(),
              row.message ? QStringList{QString::fromUtf8(row.message)} : QStringList{});
    if (row.message) {
        EXPECT_EQ(scripted().messages[0].title, QStringLiteral("提示"));
        EXPECT_EQ(scripted().messages[0].icon, platform::Icon::Exclamation);
    }
    // The file exists afterwards in every row, including Missing, so opening on a missing name
    // creates it.
    EXPECT_TRUE(QFile::exists(p));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OpeningLoads,
    ::testing::Values(LoadRow{"Missing", -1, "0000H", 0, nullptr},
                      LoadRow{"Empty", 0, "0000H", 0, nullptr},
                      LoadRow{"Length1234", 1234, "04D2H", 5, nullptr},
                      LoadRow{"Full", 65536, "10000H", 256, nullptr},
                      LoadRow{"TooLong", 65537, "", 0, "文件长度超过65536字节，无法发送！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FasongTest, EmptyCurrentFileLoadsNothing)
{
    // A non-zero block count shows whether the opening touched it. With no current file it is left
    // as it was.
    fasong::BlockCount = 7;
    fasong* f = open();
    EXPECT_TRUE(f->Text1->text().isEmpty());
    EXPECT_TRUE(f->Text3->text().isEmpty());
    EXPECT_EQ(fasong::BlockCount, 7);
}

TEST_F(FasongTest, UnreadableFileIsNamedAndNothingIsLoaded)
{
    Module1::CurrentFile = file("ok.bin", pattern(300));
    fasong* f = open();
    // 300 bytes fill two blocks.
    ASSERT_EQ(fasong::BlockCount, 2);
    // The chooser's answer names a directory with a .bin name, so the name is accepted but the
    // read fails.
    scripted().files.push_back(dir.filePath(QStringLiteral("folder.bin")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bin")));
    f->Command1_Click();
    EXPECT_EQ(scripted().messageTexts(),
              QStringList{QStringLiteral("无法读取文件：") + dir.filePath(QStringLiteral("folder.bin"))});
    // A failed read clears the length box and sets the block count to 0, not to the previous
    // file's 2.
    EXPECT_TRUE(f->Text3->text().isEmpty());
    EXPECT_EQ(fasong::BlockCount, 0);
    // With zero blocks the send button does nothing and shows no message.
    f->Command2_Click();   // nothing to send, nothing said
    EXPECT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(buttonsEnabled(f));
}

// --- Settings controls -------------------------------------------------------

struct Step {
    enum Kind { Pick, Type, Parity } kind;
    // A Parity step holds the option index as a single digit character.
    const char* value;   // the rate for Pick and Type, the option index for Parity
};

struct SettingsRow {
    const char* name;
    std::vector<Step> steps;
    const char* settings;
    int baudMessages;
};

class SettingsSequence : public FasongTest, public ::testing::WithParamInterface<SettingsRow> {};

TEST_P(SettingsSequence, GivesTheSettingsText)
{
    fasong* f = open();
    for (const Step& s : GetParam().steps) {
        switch (s.kind) {
        case Step::Pick: pick(f, s.value); break;
        // setEditText changes only the text. No activated signal is sent, so the rate is read at
        // the next click on a parity option.
        case Step::Type: f->Combo1->setEditText(QString::fromLatin1(s.value)); break;
        case Step::Parity: f->Option2[size_t(s.value[0] - '0')]->click(); break;
        }
    }
    EXPECT_EQ(f->Settings(), QString::fromLatin1(GetParam().settings));
    // Every bad typed rate gives exactly one range message and keeps the rate in force before it.
    EXPECT_EQ(scripted().messageTexts().count(QStringLiteral("波特率需为110到256000之间的整数！")),
              GetParam().baudMessages);
    // No other message may appear besides the rate messages.
    EXPECT_EQ(scripted().messages.size(), GetParam().baudMessages);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsSequence,
    ::testing::Values(
        SettingsRow{"PickThenOdd", {{Step::Pick, "19200"}, {Step::Parity, "1"}}, "19200,o,8,1", 0},
        SettingsRow{"EvenThenPick", {{Step::Parity, "2"}, {Step::Pick, "4800"}}, "4800,e,8,1", 0},
        SettingsRow{"TypedWaitsForAClick", {{Step::Type, "4800"}}, "9600,n,8,1", 0},
        SettingsRow{"TypedThenEven", {{Step::Type, "4800"}, {Step::Parity, "2"}}, "4800,e,8,1", 0},
        SettingsRow{"ZeroKeepsTheRate", {{Step::Type, "0"}, {Step::Parity, "1"}}, "9600,o,8,1", 1},
        SettingsRow{"LettersKeepTheRate",
                    {{Step::Pick, "2400"}, {Step::Type, "abc"}, {Step::Parity, "2"}},
                    "2400,e,8,1", 1},
        SettingsRow{"TooHighKeepsTheRate", {{Step::Type, "300000"}, {Step::Parity, "1"}},
                    "9600,o,8,1", 1},
        SettingsRow{"PickAfterABadTypedRate",
                    {{Step::Type, "abc"}, {Step::Parity, "1"}, {Step::Pick, "256000"}},
                    "256000,o,8,1", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FasongTest, SettingsAndPortReachThePortObject)
{
    fasong* f = open();
    pick(f, "19200");
    f->Option2[1]->click();
    // The device object carries the settings even though the port is not open.
    const QSerialPort& d = f->port().device();
    EXPECT_EQ(d.baudRate(), 19200);
    EXPECT_EQ(d.parity(), QSerialPort::OddParity);
    EXPECT_EQ(d.dataBits(), QSerialPort::Data8);
    EXPECT_EQ(d.stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(d.flowControl(), QSerialPort::NoFlowControl);
    // The ports are clicked out of order, and index i always maps to port i + 1.
    for (int i : {3, 1, 0, 2}) {
        f->Option1[size_t(i)]->click();
        EXPECT_EQ(f->CommPort(), i + 1);
    }
}

TEST_F(FasongTest, HeaderOptionShowsAnEmptyFocusedBoxAndHidesItEmptied)
{
    fasong* f = open();
    // The window is shown and the main window made active, so focus can move and focusWidget
    // reports it.
    f->ShowWindow();
    QApplication::setActiveWindow(main.get());
    f->Option3[0]->click();
    EXPECT_FALSE(f->Text5->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), f->Text5);
    QTest::keyClicks(f->Text5, QStringLiteral("1234"));
    f->Option3[1]->click();
    EXPECT_TRUE(f->Text5->isHidden());
    // Turning the header off also empties the box, so turning it back on shows an empty box.
    EXPECT_TRUE(f->Text5->text().isEmpty());
    f->Option3[0]->click();
    EXPECT_FALSE(f->Text5->isHidden());
    EXPECT_TRUE(f->Text5->text().isEmpty());
}

// --- Choosers --------------------------------------------------------------------

TEST_F(FasongTest, FileChooserTakesOnlyBinOrBINNames)
{
    const QByteArray content = pattern(300);
    const QString lower = file("a.bin", content);
    const QString upper = file("b.BIN", pattern(1));
    const QString mixed = file("c.Bin", pattern(5));
    fasong* f = open();

    // A null answer cancels the chooser, which leaves the file box empty.
    scripted().files.push_back(std::nullopt);   // cancel
    f->Command1->click();
    ASSERT_EQ(scripted().openRequests.size(), 1);
    const platform::FileRequest& r = scripted().openRequests[0];
    EXPECT_EQ(r.title, QStringLiteral("请选择待发送的目标文件"));
    // The filter uses the pipe-separated form of description and pattern.
    EXPECT_EQ(r.filter, QStringLiteral("Text Files (*.bin)|*.bin"));
    EXPECT_EQ(r.defaultExt, QStringLiteral("bin"));
    EXPECT_TRUE(r.mustExist);
    EXPECT_TRUE(r.proposedName.isEmpty());
    EXPECT_TRUE(f->Text1->text().isEmpty());

    scripted().files.push_back(lower);
    f->Command1->click();
    EXPECT_EQ(Module1::CurrentFile, lower);
    EXPECT_EQ(f->Text1->text(), lower);
    // 300 is 012CH, which takes two blocks. The file's bytes fill the start of the static send
    // image.
    EXPECT_EQ(f->Text3->text(), QStringLiteral("012CH"));
    EXPECT_EQ(fasong::BlockCount, 2);
    EXPECT_EQ(fasong::SendImage.left(300), content);

    scripted().files.push_back(mixed);   // ignored without a word
    f->Command1->click();
    EXPECT_EQ(Module1::CurrentFile, lower);
    EXPECT_EQ(f->Text3->text(), QStringLiteral("012CH"));

    // An upper-case .BIN name is accepted just like the lower-case one.
    scripted().files.push_back(upper);
    f->Command1->click();
    EXPECT_EQ(Module1::CurrentFile, upper);
    EXPECT_EQ(f->Text3->text(), QStringLiteral("0001H"));
    // Neither the cancel nor the refused mixed-case name shows a message.
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(FasongTest, SaveAsChooserSetsTheReceivePath)
{
    Module1::ReceiveFile = QStringLiteral("/old/r.bin");
    fasong* f = open();
    // The receive path already set is shown in its box on opening.
    EXPECT_EQ(f->Text2->text(), QStringLiteral("/old/r.bin"));
    scripted().files.push_back(QStringLiteral("/x/r.Bin"));
    f->Command3_Click();
    // The mixed-case .Bin name is refused, so the receive path stays the old one.
    EXPECT_EQ(Module1::ReceiveFile, QStringLiteral("/old/r.bin"));
    scripted().files.push_back(QStringLiteral("/x/new.BIN"));
    f->Command3_Click();
    // Both calls opened a save dialog. The refusal happens after the dialog returns, not before.
    ASSERT_EQ(scripted().saveRequests.size(), 2);
    EXPECT_EQ(scripted().saveRequests[0].title, QStringLiteral("待接收的文件另存为"));
    EXPECT_EQ(Module1::ReceiveFile, QStringLiteral("/x/new.BIN"));
    EXPECT_EQ(f->Text2->text(), QStringLiteral("/x/new.BIN"));
}

TEST_F(FasongTest, HexGivesTwoUpperCaseDigits)
{
    EXPECT_EQ(fasong::hex(0), QStringLiteral("00"));
    EXPECT_EQ(fasong::hex(0x0A), QStringLiteral("0A"));
    EXPECT_EQ(fasong::hex(0xA5), QStringLiteral("A5"));
    EXPECT_EQ(fasong::hex(0xFF), QStringLiteral("FF"));
}

// --- Checks before the port opens ------------------------------------------------

struct CheckRow {
    const char* name;
    const char* header;   // nullptr: header off
    bool withFile;
    const char* message;  // nullptr: nothing said
};

class SendChecks : public FasongTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(SendChecks, StopBeforeThePortWithTheirMessage)
{
    const CheckRow& row = GetParam();
    // A port that would complain if it were opened.
    platform::overrideSetting(QStringLiteral("SerialPort1"), dir.filePath(QStringLiteral("none")));
    if (row.withFile)
        Module1::CurrentFile = file("f.bin", pattern(300));
    fasong* f = open();
    f->ShowWindow();
    QApplication::setActiveWindow(main.get());
    if (row.header) {
        f->Option3[0]->click();
        f->Text5->setText(QString::fromLatin1(row.header));
        // Focus is moved off the header box, so the check below proves that a header refusal puts
        // focus back there.
        f->Command1->setFocus();
    }
    f->Command2->click();
    EXPECT_EQ(scripted().messageTexts(),
              row.message ? QStringList{QString::fromUtf8(row.message)} : QStringList{});
    // Every refusal uses the same title, exclamation icon and single OK button.
    for (const platform::MessageRequest& m : scripted().messages) {
        EXPECT_EQ(m.title, QStringLiteral("提示"));
        EXPECT_EQ(m.icon, platform::Icon::Exclamation);
        EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    }
    if (row.header && row.message)
        EXPECT_EQ(QApplication::focusWidget(), f->Text5);
    EXPECT_TRUE(buttonsEnabled(f));
    EXPECT_FALSE(f->port().isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SendChecks,
    ::testing::Values(CheckRow{"SevenDigits", "1234567", true, "文件头需为8位十六进制代码"},
                      CheckRow{"NineDigits", "123456789", true, "文件头需为8位十六进制代码"},
                      CheckRow{"Blank", "1234 678", true, "文件头有非法字符"},
                      CheckRow{"LetterG", "g2345678", true, "文件头有非法字符"},
                      CheckRow{"BadHeaderAndNoFile", "12", false, "文件头需为8位十六进制代码"},
                      CheckRow{"NoFile", nullptr, false, "请选择待发送的文件。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FasongTest, EmptyFileOpensNoPortAndSaysNothing)
{
    // With a file of zero blocks, the send returns before opening the port. Otherwise the missing
    // device would have given the port message.
    platform::overrideSetting(QStringLiteral("SerialPort1"), dir.filePath(QStringLiteral("none")));
    Module1::CurrentFile = file("empty.bin", QByteArray());
    fasong* f = open();
    f->Command2->click();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_TRUE(buttonsEnabled(f));
}

// --- Sends over a pty pair --------------------------------------------------------

class PtySend : public FasongTest {
protected:
    void SetUp() override
    {
        FasongTest::SetUp();
        QString why;
        ASSERT_TRUE(pair.start(&why)) << why.toStdString();
        // COM1 is one end of the pty pair and COM2 names a device that is absent. The receiver
        // reads the other end.
        platform::overrideSetting(QStringLiteral("SerialPort1"), pair.a());
        platform::overrideSetting(QStringLiteral("SerialPort2"), pair.missing());
        rx = std::make_unique<commtest::Receiver>(pair.b());
        ASSERT_TRUE(rx->isOpen());
    }
    void TearDown() override
    {
        // The window and main window close first, so the sending port is shut before the receiver
        // and the pair go away.
        FasongTest::TearDown();
        rx.reset();
        pair.end();
    }
    // Opens the window on a file and sets the header (nullptr: off).
    fasong* openOn(const QByteArray& content, const char* header)
    {
        Module1::CurrentFile = file("send.bin", content);
        fasong* f = open();
        if (header) {
            f->Option3[0]->click();
            // The header text is set directly, without the key events that typing would send.
            f->Text5->setText(QString::fromLatin1(header));
        }
        return f;
    }
    QByteArray received(qsizetype expected) { return rx->collect(expected, 150ms, 5s); }
    // Waits for whatever a stalled send left in the line, and drops it.
    void flushLine() { rx->collect(std::numeric_limits<qsizetype>::max(), 100ms, 400ms); }

    commtest::PtyPair pair;
    std::unique_ptr<commtest::Receiver> rx;
};

struct SendRow {
    const char* name;
    qsizetype length;
    // A non-zero value loads a longer file, with a different seed, before the file that is sent.
    qsizetype before;     // length of a file loaded first (0: none)
    const char* header;   // nullptr: off
    const char* headerBytes;
};

class Sends : public PtySend, public ::testing::WithParamInterface<SendRow> {};

TEST_P(Sends, PutExactlyTheBlocksOnTheLine)
{
    const SendRow& row = GetParam();
    // The longer file leaves its bytes in the static send image. The zero padding expected in the
    // last block shows that none of them is sent.
    if (row.before) {
        Module1::CurrentFile = file("before.bin", pattern(row.before, 77));
        open();
        ASSERT_TRUE(wm().ifLoaded<fasong>()->Unload());
    }
    const QByteArray content = pattern(row.length);
    fasong* f = openOn(content, row.header);
    // The highest rate keeps the whole-file sends short.
    pick(f, "256000");
    f->Command2->click();
    // Eight hex digits become four header bytes; for example, "12345678" becomes 12 34 56 78.
    const QByteArray header = row.header ? QByteArray(row.headerBytes, 4) : QByteArray();
    const QByteArray want = expectedWire(content, header);
    const QByteArray got = received(want.size());
    EXPECT_EQ(got.size(), want.size());
    // On a mismatch, the offset of the first differing byte is printed.
    EXPECT_TRUE(got == want) << "first difference at "
                             << std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first -
                                    got.begin();
    EXPECT_EQ(scripted().messageTexts(), QStringList{DoneMessage});
    EXPECT_EQ(scripted().messages[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(buttonsEnabled(f));
    EXPECT_FALSE(f->port().isOpen());
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    // The progress maximum is the block count times 256. For 300 bytes with a header, 520 / 260 =
    // 2 blocks gives 512.
    EXPECT_EQ(f->ProgressBar1->maximum(), int(want.size() / (256 + header.size()) * 256));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Sends,
    ::testing::Values(SendRow{"ThreeHundredWithHeader", 300, 0, "12345678", "\x12\x34\x56\x78"},
                      SendRow{"ThreeHundredAfterALongerFile", 300, 600, "12345678",
                              "\x12\x34\x56\x78"},
                      SendRow{"OneBlockNoHeader", 256, 0, nullptr, nullptr},
                      SendRow{"OneShortOfFullWithHeader", 65535, 0, "abcdefAB",
                              "\xAB\xCD\xEF\xAB"},
                      SendRow{"FullNoHeader", 65536, 0, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PtySend, ThreeHundredBytesWithHeaderAreFiveHundredTwentyOnTheLine)
{
    fasong* f = openOn(pattern(300), "12345678");
    f->Command2->click();
    const QByteArray got = received(520);
    ASSERT_EQ(got.size(), 520);
    // The second block's header starts at 256 + 4 = 260. The last 212 bytes are the padding after
    // the file's final 44.
    EXPECT_EQ(got.mid(260, 4), QByteArray("\x12\x34\x56\x78"));
    EXPECT_EQ(got.right(212), QByteArray(212, '\0'));
}

TEST_F(PtySend, ProgressFallsByABlockToZero)
{
    fasong* f = openOn(pattern(65535), nullptr);
    QList<int> values;
    QObject::connect(f->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { values << v; });
    f->Command2->click();
    ASSERT_EQ(received(65536).size(), 65536);
    // 65535 bytes round up to 256 blocks, so the maximum is 65536.
    EXPECT_EQ(f->ProgressBar1->maximum(), 65536);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last(), 0);
    // The reversed sequence is ascending, so the values never rise during the send.
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
    EXPECT_LE(values.first(), 65536);
    // After block q, the bar shows the 255 - q blocks still to go, times 256.
    for (int q = 0; q < 256; ++q)
        EXPECT_TRUE(values.contains((255 - q) * 256)) << "after block " << q;
}

TEST_F(PtySend, MissingDeviceSaysSoAndTheNextSendWorks)
{
    const QByteArray content = pattern(300);
    fasong* f = openOn(content, nullptr);
    // COM2 maps to the absent device, so the send stops at the opening with the port message and
    // leaves the buttons enabled.
    f->Option1[1]->click();
    f->Command2->click();
    EXPECT_EQ(scripted().messageTexts(), QStringList{PortMessage});
    EXPECT_TRUE(buttonsEnabled(f));
    f->Option1[0]->click();
    f->Command2->click();
    // Switching back to COM1 sends normally: 300 bytes go out as two blocks of 512.
    EXPECT_EQ(received(512), expectedWire(content, {}));
    EXPECT_EQ(scripted().messageTexts(), QStringList({PortMessage, DoneMessage}));
}

TEST_F(PtySend, DeviceInUseSaysSoAndTheNextSendWorks)
{
    const QByteArray content = pattern(256);
    fasong* f = openOn(content, nullptr);
    auto holder = std::make_unique<QSerialPort>(pair.a());
    // Another opener holds the device, so the window's own opening fails.
    ASSERT_TRUE(holder->open(QIODevice::ReadWrite));
    f->Command2->click();
    EXPECT_EQ(scripted().messageTexts(), QStringList{PortMessage});
    EXPECT_TRUE(buttonsEnabled(f));
    // Releasing the holder frees the device for the next send.
    holder.reset();
    f->Command2->click();
    EXPECT_EQ(received(256), content);
    EXPECT_EQ(scripted().messageTexts().last(), DoneMessage);
}

// A receiver that takes nothing for the whole limit (10 s, here 200 ms)
// stops the send, whatever the rate.
TEST_F(PtySend, ReceiverPausedPastTheLimitStopsTheSendAndThePortOpensAgain)
{
    const QByteArray content = pattern(65535);
    fasong* f = openOn(content, "abcdefAB");
    // The stall limit is shortened so the test waits 200 ms instead of the full limit.
    f->setStallLimit(200ms);
    pick(f, "256000");
    pair.stall();
    const auto t0 = std::chrono::steady_clock::now();
    f->Command2->click();
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(scripted().messageTexts(), QStringList{StallMessage});
    EXPECT_EQ(scripted().messages[0].title, QStringLiteral("提示"));
    // The send lasts at least the limit and stops well before the whole file could drain.
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 2s);
    EXPECT_FALSE(f->port().isOpen());
    EXPECT_TRUE(buttonsEnabled(f));

    pair.resume();
    // Bytes that the stalled send left in the line are dropped, so the next check sees only the
    // new send.
    flushLine();
    const QByteArray small = pattern(256, 3);
    scripted().files.push_back(file("small.bin", small));
    f->Command1->click();
    f->Command2->click();
    // The header and file survive the stop: the next send carries AB CD EF AB before the 256 new
    // bytes.
    EXPECT_EQ(received(260), QByteArray("\xAB\xCD\xEF\xAB") + small);
    EXPECT_EQ(scripted().messageTexts().last(), DoneMessage);
}

// A pause shorter than the limit only delays the send: every byte arrives.
TEST_F(PtySend, ReceiverPausedWithinTheLimitGetsTheWholeFile)
{
    const QByteArray content = pattern(65535);
    fasong* f = openOn(content, "12345678");
    // The limit of 1500 ms is longer than the 600 ms pause, so the send waits instead of stopping.
    f->setStallLimit(1500ms);
    pick(f, "256000");
    pair.stall();
    // From a thread of its own: the header drains without running events.
    std::thread receiver([this] {
        std::this_thread::sleep_for(600ms);
        pair.resume();
    });
    const auto t0 = std::chrono::steady_clock::now();
    f->Command2->click();
    receiver.join();
    // The send could not finish before the receiver resumed.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 600ms);
    EXPECT_EQ(scripted().messageTexts(), QStringList{DoneMessage});
    const QByteArray want = expectedWire(content, QByteArray("\x12\x34\x56\x78"));
    EXPECT_TRUE(received(want.size()) == want);
    EXPECT_TRUE(buttonsEnabled(f));
}

TEST_F(PtySend, ClosingTheWindowMidSendStopsItQuietly)
{
    fasong* f = openOn(pattern(65535), nullptr);
    pair.stall();
    // The timer can fire only if the send runs the event loop while it waits, which lets the close
    // happen mid-send.
    QTimer::singleShot(200, [] {
        if (fasong* w = wm().ifLoaded<fasong>())
            w->close();   // the close box
    });
    const auto t0 = std::chrono::steady_clock::now();
    f->Command2_Click();
    // The send ends soon after the close, well before the stalled file could drain.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
    EXPECT_EQ(wm().ifLoaded<fasong>(), nullptr);
    EXPECT_TRUE(scripted().messages.isEmpty());
    // Closing mid-send shows no message and still re-enables the locked commands.
    EXPECT_TRUE(locked(false));
    // The port was closed: another opener gets the device.
    QSerialPort other(pair.a());
    EXPECT_TRUE(other.open(QIODevice::ReadWrite));
    pair.resume();
}

TEST_F(PtySend, SettingsStayLiveDuringASend)
{
    const QByteArray content = pattern(65535);
    fasong* f = openOn(content, nullptr);
    pair.stall();
    bool openWithNewRate = false;
    QTimer::singleShot(150, [&] {
        pick(f, "4800");
        // A rate picked mid-send reaches the port that is already open.
        openWithNewRate = f->port().isOpen() && f->port().device().baudRate() == 4800;
        f->Option1[1]->click();    // takes effect at the next opening
        // Turning the header on with an empty box gives four zero header bytes on later blocks.
        f->Option3[0]->click();    // zero headers from the next block on
        pair.resume();
    });
    f->Command2->click();
    EXPECT_TRUE(openWithNewRate);
    EXPECT_EQ(scripted().messageTexts(), QStringList{DoneMessage});

    const QByteArray got = received(65536 + 4);
    bool matched = false;
    // The header takes effect at some block k that timing decides. Every k from 1 to 255 is tried,
    // with k plain blocks followed by zero-headed ones.
    for (int k = 1; k < 256 && !matched; ++k) {
        QByteArray want = expectedWire(content.left(k * 256), {});
        want += expectedWire(content.mid(k * 256), QByteArray(4, '\0'));
        matched = got == want;
    }
    EXPECT_TRUE(matched) << "received " << got.size() << " bytes";

    f->Option3[1]->click();
    // The COM2 choice made during the first send takes effect now, at this opening.
    f->Command2->click();   // now on COM2, which has no device
    EXPECT_EQ(scripted().messageTexts().last(), PortMessage);
}

} // namespace
