// Split, merge, compare and unscrambling as the user runs them in the tools
// dialog: the menu commands, the boxes, the Start and run buttons, and the
// message boxes each outcome shows.

#include "disassembler/zhform.h"

#include "common/TextFile.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "support/ScriptedDialogs.h"
#include "ToolFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <unistd.h>
#include "support/Rows.h"

using ostrelin::test::scripted;
using platform::Buttons;
using platform::Icon;

namespace {

using rows::PrintTo;

zhform* dialog()
{
    // The tools dialog as the window manager holds it; the tests reach its widgets directly.
    return wm().ifLoaded<zhform>();
}

// Every box shown so far as "text | title | icon | buttons".
QStringList boxes()
{
    // Each recorded message in the same text | title | icon | buttons layout as box(), so a whole
    // list compares with one EXPECT_EQ.
    QStringList all;
    for (const platform::MessageRequest& m : scripted().messages) {
        all << QStringLiteral("%1 | %2 | icon %3 | buttons %4")
                   .arg(m.text, m.title)
                   .arg(int(m.icon))
                   .arg(int(m.buttons));
    }
    return all;
}

QString box(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    // Icon and buttons go in as their integer values, to match boxes() and the literal rows below.
    return QStringLiteral("%1 | %2 | icon %3 | buttons %4")
        .arg(text, title)
        .arg(int(icon))
        .arg(int(buttons));
}

QString check(const QString& text)
{
    // The expected form of a Yes/No box; result() is the same with an Ok button.
    return box(text, QStringLiteral("信息"), Icon::Exclamation, Buttons::YesNo);
}

QString result(const QString& text)
{
    return box(text, QStringLiteral("信息"), Icon::Exclamation, Buttons::Ok);
}

QString refusal(const QString& text)
{
    // Refusals carry no title and the Information icon, unlike result().
    return box(text, QString(), Icon::Information, Buttons::Ok);
}

class WindowTest : public ToolFiles {
protected:
    void SetUp() override
    {
        // State is reset before the main window is made and again after it is destroyed, so each
        // test starts from the reset state whatever the last one left.
        ostrelin::test::resetProgramState();
        main = std::make_unique<MDIForm1>();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        main.reset();
        ostrelin::test::resetProgramState();
    }
    zhform* open(const char* command)
    {
        // Runs a menu command by its name and returns the dialog, now in that command's mode.
        EXPECT_TRUE(main->trigger(QString::fromLatin1(command)));
        return dialog();
    }
    // Names of the files in the scratch folder with their contents.
    QStringList folder() const
    {
        QStringList all;
        // Only files, sorted by name, each with its hex contents. A before/after comparison
        // therefore catches any file created or removed, or changed by even one byte.
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
            all << n + "=" + QString::fromLatin1(bytes(path(n)).toHex());
        return all;
    }
    std::unique_ptr<MDIForm1> main;
};

// --- Split -----------------------------------------------------------------------

struct SplitRow {
    const char* name;
    qsizetype length;       // -1: no input file
    const char* input;      // file name in the scratch folder; "" leaves Text1 empty
    const char* size;       // Combo3 text
    qsizetype firstLength;  // -1: no part files
    const char* box;        // message, or "" for the Label4 result
};

class SplitRun : public WindowTest, public ::testing::WithParamInterface<SplitRow> {};

TEST_P(SplitRun, Row)
{
    const SplitRow& r = GetParam();
    zhform* d = open("dmcf");
    // A row with length -1 still needs a pattern, here of 0 bytes.
    const QByteArray data = pattern(qMax<qsizetype>(r.length, 0));
    // An empty input field leaves Text1 blank; otherwise Text1 gets the full path, even for a row
    // with no file.
    const QString in = *r.input ? path(QString::fromUtf8(r.input)) : QString();
    if (r.length >= 0)
        file(QString::fromUtf8(r.input), data);
    d->Text1->setText(in);
    d->Combo3->setEditText(QString::fromUtf8(r.size));
    // Command3 is the Start button in the split, merge and compare modes.
    d->Command3_Click();

    const QString first = path("rom_1.bin");
    const QString second = path("rom_2.bin");
    if (*r.box) {
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(r.box)});
        EXPECT_EQ(d->Label4->text(), QString());
    } else {
        EXPECT_EQ(boxes(), QStringList());
        EXPECT_EQ(d->Label4->text(), "拆分完成！\r\n\r\n拆分后的文件为：\r\n\r\n" + first
                                         + "\r\n\r\n" + second + "\r\n\r\n");
        // On success the dialog keeps the first part's path in SecondFile.
        EXPECT_EQ(d->SecondFile, first);
    }
    if (r.firstLength < 0) {
        EXPECT_FALSE(QFile::exists(first));
        EXPECT_FALSE(QFile::exists(second));
    } else {
        // A row with firstLength 0 expects an empty first part and all bytes in the second.
        EXPECT_TRUE(bytes(first) == data.left(r.firstLength));
        EXPECT_TRUE(bytes(second) == data.mid(r.firstLength));
    }
}

// TypedSizeGivesZero: 3KB is not a listed size, so size 0 puts all 700 bytes in the second part.
// NoExtension: rom gives rom_1.bin and rom_2.bin. Each input-check row shows one box and creates
// no part.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitRun,
    ::testing::Values(
        SplitRow{"FiveThousandAt4KB", 5000, "rom.bin", "4KB", 4096, ""},
        SplitRow{"Exactly4096", 4096, "rom.bin", "4KB", 4096, ""},
        SplitRow{"TypedSizeGivesZero", 700, "rom.bin", "3KB", 0, ""},
        SplitRow{"NoExtension", 3000, "rom", "2KB", 2048, ""},
        SplitRow{"EmptyInput", 0, "rom.bin", "1KB", -1,
                 "原程序<1KB,无需拆分！ | 信息 | icon 3 | buttons 0"},
        SplitRow{"ThousandBytes", 1000, "rom.bin", "1KB", -1,
                 "原程序<1KB,无需拆分！ | 信息 | icon 3 | buttons 0"},
        SplitRow{"NoPath", -1, "", "4KB", -1, "请选择待拆分的文件！ | 信息 | icon 3 | buttons 2"},
        SplitRow{"MissingInput", -1, "rom.bin", "4KB", -1,
                 "待拆分的文件不存在！ | 信息 | icon 3 | buttons 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, SplitReplacesLongerOlderParts)
{
    zhform* d = open("dmcf");
    // 1500 bytes at 1KB replace the 9000-byte older parts with 1024 and 476 bytes.
    d->Text1->setText(file("rom.bin", pattern(1500)));
    file("rom_1.bin", pattern(9000, 2));
    file("rom_2.bin", pattern(9000, 3));
    d->Combo3->setEditText("1KB");
    d->Command3_Click();
    EXPECT_EQ(bytes(path("rom_1.bin")).size(), 1024);
    EXPECT_EQ(bytes(path("rom_2.bin")).size(), 476);
}

TEST_F(WindowTest, EditingOrPickingTheSizeEmptiesTheResult)
{
    zhform* d = open("dmcf");
    d->Label4->setText("result");
    // Typing a size clears the shown result.
    d->Combo3->setEditText("2KB");
    EXPECT_EQ(d->Label4->text(), QString());

    d->Label4->setText("result");
    d->Combo3->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal a user's pick would send is emitted
    // by hand.
    emit d->Combo3->activated(0);
    EXPECT_EQ(d->Label4->text(), QString());

    // Entering the mode again refills the list but keeps the result.
    d->Label4->setText("result");
    // Reopening the split mode resets the size to 4KB but leaves Label4 as it was.
    open("dmcf");
    EXPECT_EQ(d->Label4->text(), "result");
    EXPECT_EQ(d->Combo3->currentText(), "4KB");
}

TEST_F(WindowTest, UnwritablePartIsReported)
{
    zhform* d = open("dmcf");
    d->Text1->setText(file("rom.bin", pattern(5000)));
    // The size stays at the default 4KB, and 5000 bytes are long enough. The split therefore
    // reaches the write and fails on the folder at rom_1.bin before rom_2.bin is created.
    ASSERT_TRUE(QDir().mkdir(path("rom_1.bin"))); // a folder where the part goes
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{result("无法写入文件：" + path("rom_1.bin"))});
    EXPECT_FALSE(QFile::exists(path("rom_2.bin")));
}

// The second part cannot be written: the first keeps its older bytes too,
// and the result text is not shown.
struct SplitSecondFailsRow {
    const char* name;
    bool fullDisk;  // else rom_2.bin is a folder
};

class SplitSecondFails : public WindowTest, public ::testing::WithParamInterface<SplitSecondFailsRow> {
protected:
    void TearDown() override
    {
        // The disk limit is lifted before the base teardown, also when an ASSERT ended the test
        // early.
        textfile::simulateDiskRoom(-1);
        WindowTest::TearDown();
    }
};

TEST_P(SplitSecondFails, KeepsBothOlderParts)
{
    zhform* d = open("dmcf");
    d->Text1->setText(file("rom.bin", pattern(1500)));
    d->Combo3->setEditText("1KB");
    file("rom_1.bin", "older first");
    if (GetParam().fullDisk) {
        file("rom_2.bin", "older second");
        // With room for 1024 bytes, the 1024-byte first part fits and the 476-byte second part
        // does not.
        textfile::simulateDiskRoom(1024);
    } else {
        ASSERT_TRUE(QDir().mkdir(path("rom_2.bin")));
    }
    d->Command3_Click();
    textfile::simulateDiskRoom(-1);
    EXPECT_EQ(boxes(), QStringList{result("无法写入文件：" + path("rom_2.bin"))});
    // The first part was written in full before the second failed, yet it keeps its older bytes,
    // and no result text is shown.
    EXPECT_EQ(bytes(path("rom_1.bin")), "older first");
    if (GetParam().fullDisk)
        EXPECT_EQ(bytes(path("rom_2.bin")), "older second");
    else
        EXPECT_TRUE(QFileInfo(path("rom_2.bin")).isDir());
    EXPECT_EQ(d->Label4->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitSecondFails,
                         ::testing::Values(SplitSecondFailsRow{"FullDiskAfter1024Bytes", true},
                                           SplitSecondFailsRow{"SecondPartIsAFolder", false}),
                         rows::byName);

// Two part names that are one file: the second part would land where the
// first was just written. The split stops before writing either.
struct SplitPartsOneFileRow {
    const char* name;
    const char* link;    // the part name that is a link
    const char* target;  // the older part file it leads to
    bool hard;
    // When false, the link points at a part file that does not exist yet.
    bool targetExists = true;
};

class SplitPartsOneFile : public WindowTest, public ::testing::WithParamInterface<SplitPartsOneFileRow> {};

TEST_P(SplitPartsOneFile, StopsAndKeepsTheOlderFile)
{
    const SplitPartsOneFileRow& r = GetParam();
    zhform* d = open("dmcf");
    const QByteArray image = pattern(3000);
    const QString in = file("rom.bin", image);
    const QString link = path(QString::fromUtf8(r.link));
    const QString target = path(QString::fromUtf8(r.target));
    if (r.targetExists)
        file(QString::fromUtf8(r.target), "older part");
    // A hard link needs an existing target; only a symbolic-link row uses a missing one.
    ASSERT_TRUE(r.hard ? ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0
                       : QFile::link(target, link));
    d->Text1->setText(in);
    d->Combo3->setEditText("1KB");
    d->Command3_Click();

    // The failure names rom_2.bin whichever part name is the link.
    EXPECT_EQ(boxes(), QStringList{result("无法写入文件：" + path("rom_2.bin"))});
    EXPECT_EQ(d->Label4->text(), QString());
    EXPECT_EQ(bytes(in), image);
    if (r.targetExists) {
        EXPECT_EQ(bytes(target), "older part");
        EXPECT_EQ(bytes(link), "older part");
    } else {
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The link is left as it was: still a symbolic link, or still a plain name for the hard-linked
    // file.
    EXPECT_EQ(QFileInfo(link).isSymLink(), !r.hard);
    // No other file is left beside them.
    QStringList names{"rom.bin", QString::fromUtf8(r.link)};
    if (r.targetExists)
        names << QString::fromUtf8(r.target);
    names.sort();
    // System lets the dangling link of the last row be listed, and Hidden lets any dot-named
    // temporary file show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name), names);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SplitPartsOneFile,
    ::testing::Values(
        SplitPartsOneFileRow{"SecondSymLinkToFirst", "rom_2.bin", "rom_1.bin", false},
        SplitPartsOneFileRow{"SecondHardLinkToFirst", "rom_2.bin", "rom_1.bin", true},
        SplitPartsOneFileRow{"FirstSymLinkToSecond", "rom_1.bin", "rom_2.bin", false},
        SplitPartsOneFileRow{"FirstHardLinkToSecond", "rom_1.bin", "rom_2.bin", true},
        // A link to a first part not written yet leads there all the same.
        SplitPartsOneFileRow{"SecondSymLinkToAMissingFirst", "rom_2.bin", "rom_1.bin", false,
                             false}),
    rows::byName);

// --- Merge -----------------------------------------------------------------------

class MergeTest : public WindowTest {
protected:
    // The merge mode with both inputs and the output path filled.
    zhform* ready(const QByteArray& a = "abcd", const QByteArray& b = "xyz")
    {
        // Fills both inputs and the output path with a.bin, b.bin and out.bin in the scratch
        // folder; out.bin itself is not created.
        zhform* d = open("dmhb");
        d->Text1->setText(file("a.bin", a));
        d->Text2->setText(file("b.bin", b));
        d->Text4->setText(path("out.bin"));
        return d;
    }
    void byAddress(zhform* d, const QString& address, bool ffh)
    {
        // Option5[1] switches to merging by address; Option4 index 1 is clicked when ffh is set,
        // index 0 otherwise.
        d->Option5[1]->click();
        d->Option4[ffh ? 1 : 0]->click();
        d->Text9->setText(address);
    }
};

TEST_F(MergeTest, DirectJoinsTheFiles)
{
    zhform* d = ready();
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{result("合并完成！")});
    EXPECT_EQ(bytes(path("out.bin")), "abcdxyz");
    // After a merge the dialog remembers both input paths.
    EXPECT_EQ(d->FirstFile, path("a.bin"));
    EXPECT_EQ(d->SecondFile, path("b.bin"));
}

TEST_F(MergeTest, AddressEqualToTheFirstLength)
{
    zhform* d = ready();
    // 0004 equals the 4-byte first file, so no fill goes between the two.
    byAddress(d, "0004", true);
    d->Command3_Click();
    EXPECT_EQ(bytes(path("out.bin")), "abcdxyz");
}

TEST_F(MergeTest, FfhFillUpToTheAddress)
{
    zhform* d = ready();
    byAddress(d, "0010", true);
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{result("合并完成！")});
    EXPECT_EQ(bytes(path("out.bin")), QByteArray("abcd") + QByteArray(12, char(0xFF)) + "xyz");
}

TEST_F(MergeTest, OverlapLeavesNoFileAndKeepsAnOlderOne)
{
    zhform* d = ready();
    // Address 3 lies inside abcd, so the merge is refused before out.bin is created. A second run
    // over an older out.bin leaves that file untouched.
    byAddress(d, "3", false);
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{result("地址空间存在重合现象，不能正常合并！")});
    EXPECT_FALSE(QFile::exists(path("out.bin")));

    file("out.bin", "older");
    d->Command3_Click();
    EXPECT_EQ(bytes(path("out.bin")), "older");
}

struct MergeRefusalRow {
    const char* name;
    // Changes one field of a ready dialog. It also receives the fixture, which these rows do not
    // use.
    std::function<void(zhform*, const ToolFiles&)> edit;
    const char* box;
};

class MergeRefusals : public MergeTest, public ::testing::WithParamInterface<MergeRefusalRow> {};

TEST_P(MergeRefusals, TouchNothing)
{
    zhform* d = ready();
    file("out.bin", "older");
    // The snapshot is taken with the older out.bin present, so any write to it shows as a change.
    const QStringList before = folder();
    GetParam().edit(d, *this);
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(GetParam().box)});
    EXPECT_EQ(folder(), before);
}

// The same-name refusal has an empty title, unlike the input checks.
const char* const SameName = "合并后的文件不可以与要合并的文件同名！ |  | icon 1 | buttons 0";

// Appending x to a path names a file that does not exist. The pasted rows set Text9 directly and
// skip the key filter, so the length-then-hex rules must run again at Start.
INSTANTIATE_TEST_SUITE_P(
    Rows, MergeRefusals,
    ::testing::Values(
        MergeRefusalRow{"NoFirst", [](zhform* d, auto&) { d->Text1->clear(); },
                        "请选择待合并的第一个文件！ | 信息 | icon 3 | buttons 2"},
        MergeRefusalRow{"MissingFirst",
                        [](zhform* d, auto&) { d->Text1->setText(d->Text1->text() + "x"); },
                        "待合并的第一个文件不存在！ | 信息 | icon 3 | buttons 2"},
        MergeRefusalRow{"NoSecond", [](zhform* d, auto&) { d->Text2->clear(); },
                        "请选择待合并的第二个文件！ | 信息 | icon 3 | buttons 2"},
        MergeRefusalRow{"MissingSecond",
                        [](zhform* d, auto&) { d->Text2->setText(d->Text2->text() + "x"); },
                        "待合并的第二个文件不存在！ | 信息 | icon 3 | buttons 2"},
        MergeRefusalRow{"NoOutput", [](zhform* d, auto&) { d->Text4->clear(); },
                        "请选择合并后的文件存放地址！ | 信息 | icon 3 | buttons 2"},
        MergeRefusalRow{"OutputIsFirst",
                        [](zhform* d, auto&) { d->Text4->setText(d->Text1->text()); }, SameName},
        MergeRefusalRow{"OutputIsSecondInOtherCase",
                        [](zhform* d, auto&) { d->Text4->setText(d->Text2->text().toUpper()); },
                        SameName},
        MergeRefusalRow{"PastedNineDigits",
                        [](zhform* d, auto&) {
                            d->Option5[1]->click();
                            d->Text9->setText("123456789");
                        },
                        "不能大于4位！ |  | icon 1 | buttons 0"},
        MergeRefusalRow{"PastedLetterG",
                        [](zhform* d, auto&) {
                            d->Option5[1]->click();
                            d->Text9->setText("12G4");
                        },
                        "请输入十六进制代码！ |  | icon 1 | buttons 0"},
        MergeRefusalRow{"PastedLowerCase",
                        [](zhform* d, auto&) {
                            d->Option5[1]->click();
                            d->Text9->setText("ab");
                        },
                        "请输入十六进制代码！ |  | icon 1 | buttons 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A merged-output name that is a link to an input would write the merge
// into that input.
TEST_F(MergeTest, OutputLinkedToAnInputIsRefused)
{
    zhform* d = ready();
    for (const bool hard : {false, true}) {
        for (const char* input : {"a.bin", "b.bin"}) {
            // Each pass clears the recorded boxes, so only that pass's message is compared.
            scripted().messages.clear();
            // Removes the previous pass's link, because neither way of linking overwrites an
            // existing name.
            QFile::remove(path("out.bin"));
            const QByteArray in = QFile::encodeName(path(input));
            ASSERT_TRUE(hard ? ::link(in.constData(), QFile::encodeName(path("out.bin")).constData()) == 0
                             : QFile::link(path(input), path("out.bin")));
            d->Command3_Click();
            EXPECT_EQ(boxes(), QStringList{SameName}) << input << hard;
            EXPECT_EQ(bytes(path("a.bin")), "abcd");
            EXPECT_EQ(bytes(path("b.bin")), "xyz");
            // The refusal leaves both inputs and the link itself as they were.
            EXPECT_EQ(QFileInfo(path("out.bin")).isSymLink(), !hard);
        }
    }
}

TEST_F(MergeTest, PastedAddressIsNotLookedAtInTheDirectMode)
{
    zhform* d = ready();
    // An invalid address in direct mode does not block the merge.
    d->Text9->setText("xyz12345");
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{result("合并完成！")});
}

TEST_F(MergeTest, UnwritableOutputIsReported)
{
    zhform* d = ready();
    // A folder that does not exist makes the output unwritable, and the box names the full path.
    d->Text4->setText(path("none/out.bin"));
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{result("无法写入文件：" + path("none/out.bin"))});
}

TEST_F(MergeTest, OutputPickerRefusesAnInputAndFillsTheBox)
{
    zhform* d = ready();
    d->Text4->clear();
    // The picker answers in order: an upper-case name of the first input, a cancel, an empty name,
    // then a usable path.
    scripted().files = {path("A.BIN"), std::nullopt, QString(), path("out.bin")};
    d->Command4_Click();
    // A.BIN names a.bin with case ignored, so it is refused and Text4 stays empty.
    EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(SameName)});
    EXPECT_EQ(d->Text4->text(), QString());
    d->Command4_Click(); // cancelled
    d->Command4_Click(); // empty name
    EXPECT_EQ(d->Text4->text(), QString());
    // Start stays disabled while the output path is empty.
    EXPECT_FALSE(d->Command3->isEnabled());
    d->Command4_Click();
    EXPECT_EQ(d->Text4->text(), path("out.bin"));
    EXPECT_TRUE(d->Command3->isEnabled());

    // Every click opened the save picker, refused answers included.
    ASSERT_EQ(scripted().saveRequests.size(), 4);
    const platform::FileRequest& r = scripted().saveRequests.front();
    EXPECT_EQ(r.title, "合并后的文件另存为");
    EXPECT_EQ(r.filter, "Text Files (*.bin)|*.bin|All Files (*.*)|*.*");
    EXPECT_EQ(r.defaultExt, "bin");
    EXPECT_TRUE(r.overwritePrompt);
}

TEST_F(MergeTest, OutputPickerDoesNothingInOtherModes)
{
    zhform* d = open("wjbj");
    // Outside the merge mode Command4 opens no save picker.
    d->Command4_Click();
    EXPECT_TRUE(scripted().saveRequests.isEmpty());
}

// --- The address box's keys ----------------------------------------------------

struct KeyRow {
    const char* name;
    const char* before;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;  // what the key types, as the window system reports it
    const char* after;
    const char* box;   // "" for none
};

class AddressKeys : public MergeTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(AddressKeys, Row)
{
    const KeyRow& r = GetParam();
    zhform* d = ready();
    // By-address mode, so the address box's key rules apply.
    d->Option5[1]->click();
    d->Text9->setText(QString::fromUtf8(r.before));
    // The clipboard holds a valid digit, so a refused Ctrl+V is refused for the key itself, not
    // for bad clipboard text.
    QApplication::clipboard()->setText("9");
    // One press and release, with the text the window system would report for that key.
    QTest::sendKeyEvent(QTest::Click, d->Text9, r.key, QString::fromLatin1(r.text), r.modifiers);
    EXPECT_EQ(d->Text9->text(), QString::fromUtf8(r.after));
    if (r.key == Qt::Key_A && r.modifiers == Qt::ControlModifier)
        EXPECT_EQ(d->Text9->selectedText(), d->Text9->text()) << "Ctrl+A selects";
    EXPECT_EQ(boxes(), *r.box ? QStringList{QString::fromUtf8(r.box)} : QStringList());
}

const char* const TooLong = "不能大于4位！ |  | icon 1 | buttons 0";
const char* const NotHex = "请输入十六进制代码！ |  | icon 1 | buttons 0";

// A fifth character gives TooLong before any character check. Ctrl+V is refused with NotHex, or
// TooLong at four digits, whatever text the key reports. Backspace, Ctrl+A and navigation keys
// pass even at four digits. setText left the cursor at the end, so Delete removes nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, AddressKeys,
    ::testing::Values(KeyRow{"Digit", "12", Qt::Key_3, {}, "3", "123", ""},
                      KeyRow{"UpperLetter", "", Qt::Key_F, Qt::ShiftModifier, "F", "F", ""},
                      KeyRow{"FifthCharacter", "FFFF", Qt::Key_0, {}, "0", "FFFF", TooLong},
                      KeyRow{"LowerLetter", "1", Qt::Key_A, {}, "a", "1", NotHex},
                      KeyRow{"LetterG", "1", Qt::Key_G, Qt::ShiftModifier, "G", "1", NotHex},
                      KeyRow{"Blank", "1", Qt::Key_Space, {}, " ", "1", NotHex},
                      KeyRow{"BackspaceAtFour", "FFFF", Qt::Key_Backspace, {}, "\b", "FFF", ""},
                      KeyRow{"CtrlV", "12", Qt::Key_V, Qt::ControlModifier, "\x16", "12", NotHex},
                      KeyRow{"CtrlVWithoutText", "12", Qt::Key_V, Qt::ControlModifier, "", "12",
                             NotHex},
                      KeyRow{"CtrlVAtFour", "1234", Qt::Key_V, Qt::ControlModifier, "\x16", "1234",
                             TooLong},
                      KeyRow{"CtrlA", "12", Qt::Key_A, Qt::ControlModifier, "\x01", "12", ""},
                      KeyRow{"CtrlAAtFour", "1234", Qt::Key_A, Qt::ControlModifier, "\x01", "1234", ""},
                      KeyRow{"LeftArrowAtFour", "1234", Qt::Key_Left, {}, "", "1234", ""},
                      KeyRow{"HomeAtFour", "1234", Qt::Key_Home, {}, "", "1234", ""},
                      KeyRow{"DeleteAtFour", "1234", Qt::Key_Delete, {}, "\x7f", "1234", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MergeTest, TypingTheAddressAppliesTheStartRule)
{
    zhform* d = ready();
    d->Option5[1]->click();
    // In by-address mode Start is enabled only while the address box holds text.
    EXPECT_FALSE(d->Command3->isEnabled());
    QTest::keyClick(d->Text9, Qt::Key_1);
    EXPECT_TRUE(d->Command3->isEnabled());
    QTest::keyClick(d->Text9, Qt::Key_Backspace);
    EXPECT_FALSE(d->Command3->isEnabled());
}

TEST(HexD, IsTheDialogsConversion)
{
    // The dialog's own hex_d gives the same results as the hex_d rows: FFFF is 65535, a lower-case
    // a counts as 0 and empty is 0.
    EXPECT_EQ(zhform::hex_d("FFFF"), 65535);
    EXPECT_EQ(zhform::hex_d("1a"), 16);
    EXPECT_EQ(zhform::hex_d(""), 0);
}

// --- Compare ---------------------------------------------------------------------

struct CompareRow {
    const char* name;
    QByteArray first;     // "-": no such file
    // The same "-" marks a missing second file; "=" makes Text2 repeat the first path.
    QByteArray second;
    const char* box;
};

class CompareRun : public WindowTest, public ::testing::WithParamInterface<CompareRow> {};

TEST_P(CompareRun, Row)
{
    const CompareRow& r = GetParam();
    zhform* d = open("wjbj");
    d->Text1->setText(r.first == "-" ? path("none") : file("a", r.first));
    d->Text2->setText(r.second == "-" ? path("none") : file("b", r.second));
    // An empty first is still written as a file and then cleared, so the row tests an empty field.
    if (r.first == "")
        d->Text1->clear();
    // "=" replaces the second path with the first, after b was written with the single byte =.
    if (r.second == "=")
        d->Text2->setText(d->Text1->text());
    const QStringList before = folder();
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(r.box)});
    // Compare writes nothing, so the folder must be unchanged.
    EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CompareRun,
    ::testing::Values(
        CompareRow{"Same", "abc", "abc", "比较完成！\r\n\r\n两文件相同！ | 信息 | icon 3 | buttons 0"},
        CompareRow{"SameFileTwice", "abc", "=", "比较完成！\r\n\r\n两文件相同！ | 信息 | icon 3 | buttons 0"},
        CompareRow{"LastByte", "abc", "abd",
                   "比较完成！\r\n\r\n两文件有 1处不相同！ | 信息 | icon 3 | buttons 0"},
        CompareRow{"Lengths", "abc", "abcd",
                   "比较完成！\r\n\r\n两文件长度不相同！ | 信息 | icon 3 | buttons 0"},
        CompareRow{"NoFirst", "", "abc", "请选择待比较的第一个文件！ | 信息 | icon 3 | buttons 2"},
        CompareRow{"MissingFirst", "-", "abc", "待比较的第一个文件不存在！ | 信息 | icon 3 | buttons 2"},
        CompareRow{"MissingSecond", "abc", "-",
                   "待比较的第二个文件不存在！ | 信息 | icon 3 | buttons 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, CompareWithoutSecondPath)
{
    zhform* d = open("wjbj");
    d->Text1->setText(file("a", "x"));
    // An empty second path is met with a Yes/No box.
    d->Command3_Click();
    EXPECT_EQ(boxes(), QStringList{check("请选择待比较的第二个文件！")});
}

// --- Unscrambling ------------------------------------------------------------------

class UnscrambleTest : public WindowTest {
protected:
    // The mode with both paths chosen through the pickers.
    zhform* ready(const QByteArray& input, const QString& output = QString())
    {
        zhform* d = open("binzh");
        // The answers are used in order: the open picker takes in.bin and the save picker takes
        // the output.
        scripted().files = {file("in.bin", input), output.isEmpty() ? path("out.bin") : output};
        // Only paths chosen through the pickers enable the run, so both pickers are clicked.
        d->Command6_Click();
        d->Command7_Click();
        return d;
    }
    static QStringList lineTexts(zhform* d)
    {
        // The texts of all address boxes, then of all data boxes.
        QStringList t;
        for (QComboBox* c : d->Combo1)
            t << c->currentText();
        for (QComboBox* c : d->Combo2)
            t << c->currentText();
        return t;
    }
    static QStringList ownIndexes()
    {
        // Every box showing its own number, the state with no remapping: 0 to 15, then 0 to 7.
        QStringList t;
        for (int i = 0; i < 16; ++i)
            t << QString::number(i);
        for (int i = 0; i < 8; ++i)
            t << QString::number(i);
        return t;
    }
};

TEST_F(UnscrambleTest, MenuCommandSetsTheMode)
{
    zhform* d = open("binzh");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isHidden());
    EXPECT_EQ(d->windowTitle(), "bin 代码还原");
    EXPECT_EQ(d->Label1->text(), "bin 代码还原");
    EXPECT_EQ(d->Frame10->title(), "请选择待还原的文件");
    EXPECT_EQ(d->Frame11->title(), "还原后的文件另存为");
    QList<int> shown;
    for (int n = 1; n <= 13; ++n) {
        if (!d->frame(n)->isHidden())
            shown << n;
    }
    // Only frames 2, 7, 10 and 11 of 1 to 13 are shown.
    EXPECT_EQ(shown, (QList<int>{2, 7, 10, 11}));
    for (QWidget* w : std::initializer_list<QWidget*>{d->Label5[0], d->Label5[1], d->Label5[2],
                                                      d->Label5[3], d->Text7, d->Text8, d->Text9})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(lineTexts(d), ownIndexes());
    for (QComboBox* c : d->Combo1) {
        EXPECT_EQ(c->count(), 16);
        EXPECT_EQ(c->itemText(15), "15");
        EXPECT_FALSE(c->isEnabled());
    }
    for (QComboBox* c : d->Combo2)
        EXPECT_EQ(c->count(), 8);
    EXPECT_FALSE(d->Command5->isEnabled());
    EXPECT_EQ(d->Command5->text(), "还  原");
    EXPECT_EQ(d->Command5->toolTip(), "将跳线后的代码还原为正常的程序代码");
    EXPECT_EQ(d->Command6->text(), "浏  览");
    EXPECT_EQ(d->Command7->text(), "另存为");
    EXPECT_EQ(d->Check1[1]->text(), "地址线跳接");
    EXPECT_EQ(d->Check1[0]->text(), "数据线跳接");
    EXPECT_EQ(d->Label2[0]->text(), "A0---A");
    EXPECT_EQ(d->Label2[10]->text(), "A10--A");
    EXPECT_EQ(d->Label2[23]->text(), "D7---D");
    EXPECT_EQ(d->Label2[31]->text(), "存储器--系统总线");
    // Object names follow the Name(index) form, so findChild reaches an element by name.
    EXPECT_EQ(d->findChild<QComboBox*>("Combo1(15)"), d->Combo1[15]);
    EXPECT_EQ(d->findChild<QCheckBox*>("Check1(0)"), d->Check1[0]);
}

TEST_F(UnscrambleTest, GridReadsMemoryLineThenBusLine)
{
    zhform* d = open("binzh");
    // A15 top left, A0 bottom right; each box right of its own label.
    EXPECT_LT(d->Combo1[15]->x(), d->Combo1[12]->x());
    EXPECT_LT(d->Combo1[15]->y(), d->Combo1[11]->y());
    EXPECT_EQ(d->Combo1[0]->y(), d->Combo1[3]->y());
    EXPECT_GT(d->Combo1[0]->x(), d->Combo1[3]->x());
    EXPECT_LT(d->Combo1[3]->y(), d->Combo2[7]->y());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(d->Label2[size_t(i)]->geometry().right() < d->Combo1[size_t(i)]->x(), true) << i;
    EXPECT_LT(d->Check1[1]->x(), d->Combo1[15]->x());
}

TEST_F(UnscrambleTest, ReopeningKeepsTicksAndDisablesTheRun)
{
    zhform* d = ready("x");
    EXPECT_TRUE(d->Command5->isEnabled());
    // Ticks the address lines and edits two boxes, then reopens. The ticks stay, the boxes return
    // to their own numbers, both paths are emptied and the run is disabled again.
    d->Check1[1]->click();
    d->Combo1[0]->setEditText("3");
    d->Combo2[0]->setEditText("5");
    open("binzh");
    EXPECT_TRUE(d->Check1[1]->isChecked());
    EXPECT_TRUE(d->Combo1[0]->isEnabled());
    // The data lines stay unticked, so their boxes stay disabled.
    EXPECT_FALSE(d->Combo2[0]->isEnabled());
    EXPECT_EQ(lineTexts(d), ownIndexes());
    EXPECT_EQ(d->Text5->text(), QString());
    EXPECT_EQ(d->Text6->text(), QString());
    EXPECT_FALSE(d->Command5->isEnabled());
}

TEST_F(UnscrambleTest, UntickingPutsTheBoxesBack)
{
    zhform* d = open("binzh");
    d->Check1[0]->click();
    for (QComboBox* c : d->Combo2)
        EXPECT_TRUE(c->isEnabled());
    d->Combo2[3]->setEditText("6");
    // Unticking puts the box back to its own number 3 and disables it; ticking again keeps 3.
    d->Check1[0]->click();
    EXPECT_EQ(d->Combo2[3]->currentText(), "3");
    EXPECT_FALSE(d->Combo2[3]->isEnabled());
    d->Check1[0]->click();
    EXPECT_EQ(d->Combo2[3]->currentText(), "3");
    EXPECT_TRUE(d->Combo2[3]->isEnabled());
}

TEST_F(UnscrambleTest, OnlyThePickersEnableTheRun)
{
    zhform* d = open("binzh");
    d->Text5->setText("typed");
    d->Text6->setText("typed");
    // Typed paths do not enable the run.
    EXPECT_FALSE(d->Command5->isEnabled());

    // The open picker answers with a cancel, then in.bin. The save picker answers with an empty
    // name, taken as a cancel, then out.bin.
    scripted().files = {std::nullopt, file("in.bin", "x"), QString(), path("out.bin")};
    d->Text5->clear();
    d->Text6->clear();
    d->Command6_Click(); // cancelled
    EXPECT_EQ(d->Text5->text(), QString());
    d->Command6_Click();
    EXPECT_EQ(d->Text5->text(), path("in.bin"));
    // Picking stores the input in FirstFile and the output in SecondFile.
    EXPECT_EQ(d->FirstFile, path("in.bin"));
    EXPECT_FALSE(d->Command5->isEnabled());
    d->Command7_Click(); // cancelled
    EXPECT_EQ(d->Text6->text(), QString());
    d->Command7_Click();
    EXPECT_EQ(d->Text6->text(), path("out.bin"));
    EXPECT_EQ(d->SecondFile, path("out.bin"));
    EXPECT_TRUE(d->Command5->isEnabled());

    // The open picker also offers all files and needs an existing file; the save picker filters
    // .bin only and asks before overwriting.
    const platform::FileRequest& in = scripted().openRequests.front();
    EXPECT_EQ(in.title, "请选择待还原的文件");
    EXPECT_EQ(in.filter, "Text Files (*.bin)|*.bin|All Files (*.*)|*.*");
    EXPECT_TRUE(in.mustExist);
    const platform::FileRequest& out = scripted().saveRequests.front();
    EXPECT_EQ(out.title, "还原后的文件另存为");
    EXPECT_EQ(out.filter, "Text Files (*.bin)|*.bin");
    EXPECT_TRUE(out.overwritePrompt);
}

TEST_F(UnscrambleTest, SwappedAddressAndDataLines)
{
    zhform* d = ready(QByteArray::fromHex("01802244"));
    d->Check1[1]->click();
    d->Check1[0]->click();
    d->Combo1[0]->setEditText("1");
    d->Combo1[1]->setEditText("0");
    d->Combo2[0]->setEditText("7");
    d->Combo2[7]->setEditText("0");
    EXPECT_EQ(d->bhdz(1), 2);
    EXPECT_EQ(d->bhsj(0x01), 0x80);
    d->Command5_Click();
    EXPECT_EQ(boxes(), QStringList{result("转换完成！")});
    EXPECT_EQ(bytes(path("out.bin")).toHex(), "80220144");
}

struct ValidationRow {
    const char* name;
    std::function<void(zhform*)> edit;
    const char* box;
};

class UnscrambleRefusals : public UnscrambleTest,
                           public ::testing::WithParamInterface<ValidationRow> {};

TEST_P(UnscrambleRefusals, TouchNothing)
{
    zhform* d = ready("abc");
    file("out.bin", "older");
    // Both kinds of line are ticked so every box is validated.
    d->Check1[1]->click();
    d->Check1[0]->click();
    GetParam().edit(d);
    // The snapshot is taken after the edit, so a grown input or an emptied field is part of the
    // before state.
    const QStringList before = folder();
    d->Command5_Click();
    EXPECT_EQ(boxes(), QStringList{refusal(QString::fromUtf8(GetParam().box))});
    EXPECT_EQ(folder(), before);
}

// 07 reads as 7, the same line as Combo2[7]'s own 7, so it counts as two data lines joined. An
// emptied input gets the missing-file message, not a request to choose one. 65537 bytes is one
// byte over 64 KiB, and the size is checked at run time, after picking.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnscrambleRefusals,
    ::testing::Values(
        ValidationRow{"AddressSixteen", [](zhform* d) { d->Combo1[2]->setEditText("16"); },
                      "地址线编号必须是0到15之间的整数！"},
        ValidationRow{"AddressText", [](zhform* d) { d->Combo1[2]->setEditText("A2"); },
                      "地址线编号必须是0到15之间的整数！"},
        ValidationRow{"DataEight", [](zhform* d) { d->Combo2[0]->setEditText("8"); },
                      "数据线编号必须是0到7之间的整数！"},
        ValidationRow{"DataJoined", [](zhform* d) { d->Combo2[0]->setEditText("7"); },
                      "存储器的两个数据线是不可能并接在一起的！"},
        ValidationRow{"DataJoinedWithLeadingZero",
                      [](zhform* d) { d->Combo2[0]->setEditText("07"); },
                      "存储器的两个数据线是不可能并接在一起的！"},
        ValidationRow{"InputEmptied", [](zhform* d) { d->Text5->clear(); }, "待还原的文件不存在！"},
        ValidationRow{"InputEditedAway",
                      [](zhform* d) { d->Text5->setText(d->Text5->text() + ".none"); },
                      "待还原的文件不存在！"},
        ValidationRow{"OutputEmptied", [](zhform* d) { d->Text6->clear(); },
                      "请选择还原后的文件存放地址！"},
        ValidationRow{"InputOver64KB",
                      [](zhform* d) {
                          QFile f(d->Text5->text());
                          f.open(QIODevice::WriteOnly);
                          f.write(QByteArray(65537, 'x'));
                      },
                      "待还原的文件超过64KB，不能还原！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnscrambleTest, OutputEqualToInputReplacesIt)
{
    zhform* d = ready(QByteArray::fromHex("0180"), path("in.bin"));
    d->Check1[0]->click();
    d->Combo2[0]->setEditText("7");
    d->Combo2[7]->setEditText("0");
    d->Command5_Click();
    EXPECT_EQ(boxes(), QStringList{result("转换完成！")});
    EXPECT_EQ(bytes(path("in.bin")).toHex(), "8001");
}

TEST_F(UnscrambleTest, EmptyInputGivesEmptyOutput)
{
    zhform* d = ready({});
    d->Command5_Click();
    EXPECT_EQ(boxes(), QStringList{result("转换完成！")});
    // An empty input still creates the output, with no bytes.
    EXPECT_TRUE(QFile::exists(path("out.bin")));
    EXPECT_EQ(bytes(path("out.bin")), QByteArray());
}

TEST_F(UnscrambleTest, LongerOlderOutputIsReplacedWhole)
{
    zhform* d = ready("abc");
    // A 5000-byte older output is truncated to the 3 new bytes.
    file("out.bin", QByteArray(5000, 'o'));
    d->Command5_Click();
    EXPECT_EQ(bytes(path("out.bin")), "abc");
}

TEST_F(UnscrambleTest, UnwritableOutputIsReported)
{
    // The output path lies in a folder that does not exist.
    zhform* d = ready("abc", path("none/out.bin"));
    d->Command5_Click();
    EXPECT_EQ(boxes(), QStringList{result("无法写入文件：" + path("none/out.bin"))});
}

} // namespace
