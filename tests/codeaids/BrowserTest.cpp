// The library browser window on libraries our writer makes in a scratch
// folder set through the setting: launchers, look-up, failures, and the
// windows it closes or that close it.

#include "LibraryFixture.h"
#include "asm/asmform.h"
#include "codeaids/syzcx.h"
#include "codeaids/szbtl.h"
#include "comm/fasong.h"
#include "disassembler/zhform.h"
#include "platform/Settings.h"
#include "shell/ShellFixture.h"
#include "shell/assembler.h"
#include "shell/cazaozf.h"
#include "shell/cazaozl.h"
#include "shell/frmAbout.h"
#include "shell/zcForm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <functional>

using namespace librarytest;
using codeaids::SubroutineRecord;
using shelltest::scripted;

namespace {

// The fourth record repeats the second one's name, which is how the duplicate look-up is tested.
const QList<SubroutineRecord> FixedPoint = {
    record(QStringLiteral("双字节乘法"), QStringLiteral("甲")),
    record(QStringLiteral("BCD转换"), QStringLiteral("乙")),
    record(QStringLiteral("多字节加法"), QStringLiteral("丙")),
    record(QStringLiteral("BCD转换"), QStringLiteral("丁")),   // the same name again
};
const QList<SubroutineRecord> FloatingPoint = {
    record(QStringLiteral("浮点加法"), QStringLiteral("戊")),
    record(QStringLiteral("浮点乘法"), QStringLiteral("己")),
};

// The ml field of each record, in order: what the drop-down should list.
QStringList names(const QList<SubroutineRecord>& records)
{
    QStringList l;
    for (const SubroutineRecord& r : records)
        l << r.ml;
    return l;
}

// The five boxes as the record shows them: lines end in LF in the widget.
QStringList shown(const SubroutineRecord& r)
{
    // Order of the five boxes in Text1. CRLF becomes LF because that is how the plain-text widgets
    // return line ends.
    QStringList l = {r.rk, r.ck, r.qv, r.dz, r.cx};
    for (QString& s : l)
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return l;
}
const QStringList EmptyBoxes = {"", "", "", "", ""};

// The browser finds zcx.mdb under the scratch-folder setting, so SetUp points that setting at this
// test's folder before any launcher runs.
class Browser : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        platform::overrideSetting(QString::fromLatin1(platform::keys::ScratchDir), dir.path());
    }
    QString library() const { return path(QStringLiteral("zcx.mdb")); }
    // Without extra arguments, the library is a Jet4 database with no password.
    void writeTables(const QList<jet::Table>& tables, const QString& password = QString(),
                     jet::Version v = jet::Version::Jet4)
    {
        writeLibrary(library(), database(v, tables, password));
    }
    // The standard library: ddys holds FixedPoint and fdys holds FloatingPoint.
    void writeStandard(const QString& password = QString())
    {
        writeTables({codeaids::libraryTable(QStringLiteral("ddys"), FixedPoint),
                     codeaids::libraryTable(QStringLiteral("fdys"), FloatingPoint)},
                    password);
    }

    // The browser only while it is loaded. The helpers below dereference it, so they need it
    // loaded.
    static syzcx* browser() { return wm().ifLoaded<syzcx>(); }
    static QStringList listed()
    {
        QStringList l;
        for (int i = 0; i < browser()->Combo1->count(); ++i)
            l << browser()->Combo1->itemText(i);
        return l;
    }
    static QStringList boxes()
    {
        QStringList l;
        for (QPlainTextEdit* t : browser()->Text1)
            l << t->toPlainText();
        return l;
    }
    static QString comboText() { return browser()->Combo1->currentText(); }
    // A pick from the list, as the drop-down reports it.
    static void pick(int index)
    {
        // Qt sends activated only for user picks, not for setCurrentIndex, so it is emitted by
        // hand after setting the index.
        QComboBox* c = browser()->Combo1;
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // The caption, the MDI subwindow title and the drop-down text must all carry the title.
    void expectTitle(const QString& title)
    {
        ASSERT_TRUE(browser());
        EXPECT_EQ(browser()->caption(), title);
        ASSERT_TRUE(browser()->subWindow());
        EXPECT_EQ(browser()->subWindow()->windowTitle(), title);
        EXPECT_EQ(comboText(), title);
    }
};

// --- launchers and look-up -------------------------------------------------

struct LauncherRow {
    // One menu item, the table it must bind as RecordSource, its title and its records in file
    // order.
    const char* item;
    const char* table;
    QString title;
    QList<SubroutineRecord> records;
};

void PrintTo(const LauncherRow& r, std::ostream* os)
{
    *os << r.item;
}

class Launchers : public Browser, public ::testing::WithParamInterface<LauncherRow> {};

// Launching must show the window with the table listed in file order, the title set, all boxes
// empty and no message box.
TEST_P(Launchers, ListTheTableInFileOrderUnderItsTitle)
{
    const LauncherRow& row = GetParam();
    writeStandard();
    ASSERT_TRUE(frame().trigger(QString::fromLatin1(row.item)));
    ASSERT_TRUE(browser());
    EXPECT_FALSE(browser()->subWindow()->isHidden());
    EXPECT_EQ(listed(), names(row.records));
    expectTitle(row.title);
    EXPECT_EQ(boxes(), EmptyBoxes);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(browser()->Data1.RecordSource, QString::fromLatin1(row.table));

    // A pick fills all five boxes; another pick replaces them.
    pick(0);
    EXPECT_EQ(boxes(), shown(row.records[0]));
    EXPECT_EQ(comboText(), row.records[0].ml);
    pick(int(row.records.size()) - 1);
    EXPECT_EQ(boxes(), shown(row.records.last()));
}

INSTANTIATE_TEST_SUITE_P(
    Items, Launchers,
    ::testing::Values(LauncherRow{"zcx1", "ddys", QStringLiteral("定点运算子程序库"), FixedPoint},
                      LauncherRow{"zcx2", "fdys", QStringLiteral("浮点运算子程序库"), FloatingPoint}),
    [](const auto& info) { return std::string(info.param.item); });

// Index 1 and index 3 both show record 3, so the look-up goes by name and the last record with
// that name wins.
TEST_F(Browser, ADuplicateNameShowsTheLastRecord)
{
    writeStandard();
    frame().zcx1_Click();
    pick(1);   // the first "BCD转换"
    EXPECT_EQ(boxes(), shown(FixedPoint[3]));
    pick(3);
    EXPECT_EQ(boxes(), shown(FixedPoint[3]));
}

// Typing a listed name and pressing Return fills no box and adds nothing to the list. The typed
// text stays in the drop-down.
TEST_F(Browser, TypingANameLooksNothingUp)
{
    writeStandard();
    frame().zcx1_Click();
    QLineEdit* edit = browser()->Combo1->lineEdit();
    edit->setFocus();
    edit->selectAll();
    for (const QChar ch : FixedPoint[0].ml) {   // typed key by key (QTest knows ASCII keys only)
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
    QTest::keyClick(edit, Qt::Key_Return);
    // Moving focus and sending editingFinished covers the end-of-edit path as well as Return.
    browser()->Text1[4]->setFocus();   // editing ends
    emit edit->editingFinished();
    EXPECT_EQ(boxes(), EmptyBoxes);
    EXPECT_EQ(listed(), names(FixedPoint));   // nothing added to the list
    EXPECT_EQ(comboText(), FixedPoint[0].ml);
}

// After one pick, a click with empty text or with texts matching no record leaves the earlier
// record in the boxes.
TEST_F(Browser, EmptyDesignOrUnknownTextKeepsTheBoxes)
{
    writeStandard();
    frame().zcx1_Click();
    pick(2);
    for (const QString& text : {QString(), QStringLiteral("实用子程序"), QStringLiteral("不在表中")}) {
        browser()->Combo1->setEditText(text);
        browser()->Combo1_Click();
        EXPECT_EQ(boxes(), shown(FixedPoint[2])) << text.toStdString();
    }
}

// The one browser window is reused: the new library replaces the list, clears the boxes and
// changes the title, and only one syzcx stays loaded.
TEST_F(Browser, OpeningTheOtherLibraryReplacesListBoxesAndTitle)
{
    writeStandard();
    frame().zcx1_Click();
    pick(0);
    frame().zcx2_Click();
    EXPECT_EQ(listed(), names(FloatingPoint));
    EXPECT_EQ(boxes(), EmptyBoxes);
    expectTitle(syzcx::floatingPointTitle());
    EXPECT_EQ(wm().loadedNames().count(QStringLiteral("syzcx")), 1);
}

// An empty table is not a failure: no message, an empty list and the title set.
TEST_F(Browser, ATableWithoutRecordsListsNothing)
{
    writeTables({codeaids::libraryTable(QStringLiteral("ddys"), {}),
                 codeaids::libraryTable(QStringLiteral("fdys"), FloatingPoint)});
    frame().zcx1_Click();
    EXPECT_TRUE(listed().isEmpty());
    expectTitle(syzcx::fixedPointTitle());
    EXPECT_EQ(boxes(), EmptyBoxes);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// A Jet3 library stores GBK text, and it must list and show the same names and fields as the Jet4
// library.
TEST_F(Browser, AJet3LibraryReadsItsGbkText)
{
    writeTables({codeaids::libraryTable(QStringLiteral("ddys"), FixedPoint)}, QString(),
                jet::Version::Jet3);
    frame().zcx1_Click();
    EXPECT_EQ(listed(), names(FixedPoint));
    pick(2);
    EXPECT_EQ(boxes(), shown(FixedPoint[2]));
}

// --- the password setting ----------------------------------------------------

TEST_F(Browser, ALibraryUnderTheDefaultPasswordOpensAsIs)
{
    // The library uses the password the setting holds by default, so no override is needed for it
    // to open.
    writeStandard(QStringLiteral("qbt5173"));
    frame().zcx1_Click();
    EXPECT_EQ(listed(), names(FixedPoint));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// A mismatch gives one message, and neither password appears in its text or title. Once the
// setting matches, the same file opens on the next launch without rewriting it.
TEST_F(Browser, APasswordOtherThanTheSettingIsRefusedWithoutShowingEither)
{
    writeStandard(QStringLiteral("qbt5173"));
    platform::overrideSetting(QString::fromLatin1(codeaids::SubroutineDbPasswordKey),
                              QStringLiteral("secret9"));
    frame().zcx1_Click();
    EXPECT_TRUE(listed().isEmpty());
    ASSERT_EQ(scripted().messages.size(), 1);
    const QString text = scripted().messages[0].text + scripted().messages[0].title;
    EXPECT_FALSE(text.contains(QStringLiteral("qbt5173")));
    EXPECT_FALSE(text.contains(QStringLiteral("secret9")));

    platform::overrideSetting(QString::fromLatin1(codeaids::SubroutineDbPasswordKey),
                              QStringLiteral("qbt5173"));
    frame().zcx1_Click();
    EXPECT_EQ(listed(), names(FixedPoint));
}

// --- failures --------------------------------------------------------------

struct FailureRow {
    // make prepares the library file before launch. message builds the expected text from the
    // library path.
    const char* name;
    const char* item;
    std::function<void(const QString& library, Browser& t)> make;
    std::function<QString(const QString& library)> message;
};

void PrintTo(const FailureRow& r, std::ostream* os)
{
    *os << r.name;
}

// Re-exports the protected writers so the row lambdas, which only get a Browser&, can call them
// after a cast.
class Failures : public Browser, public ::testing::WithParamInterface<FailureRow> {
public:
    using Browser::writeStandard;
    using Browser::writeTables;
};

// The message for a library file that exists but cannot be opened as one, shown with native
// separators.
QString unreadable(const QString& library)
{
    return QStringLiteral("无法打开实用子程序库：") + QDir::toNativeSeparators(library);
}

void cutTo(const QString& file, qsizetype size)
{
    QFile f(file);
    ASSERT_TRUE(f.resize(size));
}

// Every failure must give one Information box with OK and no title, an empty list, empty boxes and
// the launcher's title.
TEST_P(Failures, OneInformationBoxAndAnEmptyListUnderTheTitle)
{
    const FailureRow& row = GetParam();
    row.make(library(), *this);
    ASSERT_TRUE(frame().trigger(QString::fromLatin1(row.item)));
    ASSERT_EQ(scripted().messages.size(), 1);
    const platform::MessageRequest& m = scripted().messages[0];
    EXPECT_EQ(m.text, row.message(library()));
    EXPECT_EQ(m.title, QString());
    EXPECT_EQ(m.icon, platform::Icon::Information);
    EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(boxes(), EmptyBoxes);
    expectTitle(QString::fromLatin1(row.item) == QLatin1String("zcx1") ? syzcx::fixedPointTitle()
                                                                        : syzcx::floatingPointTitle());
}

// The rows are a missing file, a folder, a text file, a library cut to two or six 4096-byte pages
// or 100 bytes short, another password, a missing fdys table and ddys without its last column.
INSTANTIATE_TEST_SUITE_P(
    Rows, Failures,
    ::testing::Values(
        FailureRow{"Missing", "zcx1", [](const QString&, Browser&) {},
                   [](const QString& lib) {
                       return QStringLiteral("找不到实用子程序库：") + QDir::toNativeSeparators(lib);
                   }},
        FailureRow{"AFolder", "zcx1", [](const QString& lib, Browser&) { QDir().mkpath(lib); },
                   unreadable},
        FailureRow{"ATextFile", "zcx2",
                   [](const QString& lib, Browser&) {
                       QFile f(lib);
                       ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                       f.write("ml,rk,ck,qv,dz,cx\r\n");
                   },
                   unreadable},
        FailureRow{"FirstTwoPages", "zcx1",
                   [](const QString& lib, Browser& t) {
                       // The cast holds because the fixture running these rows is a Failures.
                       static_cast<Failures&>(t).writeStandard();
                       cutTo(lib, 2 * 4096);
                   },
                   unreadable},
        FailureRow{"NotWholePages", "zcx1",
                   [](const QString& lib, Browser& t) {
                       static_cast<Failures&>(t).writeStandard();
                       cutTo(lib, QFileInfo(lib).size() - 100);
                   },
                   unreadable},
        FailureRow{"CutBeforeTheRows", "zcx1",
                   [](const QString& lib, Browser& t) {
                       static_cast<Failures&>(t).writeStandard();
                       cutTo(lib, 6 * 4096);
                   },
                   unreadable},
        FailureRow{"AnotherPassword", "zcx1",
                   [](const QString&, Browser& t) {
                       static_cast<Failures&>(t).writeStandard(QStringLiteral("abc1234"));
                   },
                   [](const QString&) { return QStringLiteral("实用子程序库的密码与设置不符！"); }},
        FailureRow{"NoFdysTable", "zcx2",
                   [](const QString&, Browser& t) {
                       static_cast<Failures&>(t).writeTables(
                           {codeaids::libraryTable(QStringLiteral("ddys"), FixedPoint)});
                   },
                   [](const QString&) { return QStringLiteral("实用子程序库中缺少表或字段：fdys"); }},
        FailureRow{"NoCxColumn", "zcx1",
                   [](const QString&, Browser& t) {
                       jet::Table ddys = codeaids::libraryTable(QStringLiteral("ddys"), {});
                       ddys.columns.removeLast();
                       static_cast<Failures&>(t).writeTables({ddys});
                   },
                   [](const QString&) { return QStringLiteral("实用子程序库中缺少表或字段：ddys.cx"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- windows that close the browser and that it closes -----------------------

struct OpenerRow {
    // The window name that must stay loaded, and how it is opened.
    const char* name;
    std::function<void()> open;
};

void PrintTo(const OpenerRow& r, std::ostream* os)
{
    *os << r.name;
}

class Openers : public Browser, public ::testing::WithParamInterface<OpenerRow> {};

// Opening any of these windows must unload the browser and leave the new window loaded.
TEST_P(Openers, CloseTheBrowserAndStayOpen)
{
    writeStandard();
    frame().zcx1_Click();
    ASSERT_TRUE(browser());
    GetParam().open();
    EXPECT_FALSE(wm().isLoaded(QStringLiteral("syzcx")));
    EXPECT_TRUE(wm().isLoaded(QString::fromLatin1(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Openers,
    ::testing::Values(OpenerRow{"assembler", [] { wm().form<assembler>(); }},
                      OpenerRow{"asmform", [] { wm().form<asmform>()->ShowDialog(); }},
                      OpenerRow{"zhform", [] { wm().form<zhform>()->ShowDialog(); }},
                      OpenerRow{"fasong", [] { wm().form<fasong>()->ShowWindow(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClosingRow {
    const char* name;
    std::function<void(MDIForm1&)> openBefore;
    // Expected to unload after syzcx itself.
    QStringList closed;   // in order
    QStringList stay;
};

void PrintTo(const ClosingRow& r, std::ostream* os)
{
    *os << r.name;
}

class Closing : public Browser, public ::testing::WithParamInterface<ClosingRow> {};

TEST_P(Closing, TheBrowserClosesThoseOfItsWindowsThatAreOpen)
{
    const ClosingRow& row = GetParam();
    writeStandard();
    row.openBefore(frame());
    frame().zcx1_Click();
    ASSERT_TRUE(browser());
    QStringList closed;
    // The hook records each unload in order. It is cleared right after the close so later unloads
    // at teardown do not write into this local list.
    wm().onUnloaded = [&](const QString& n) { closed << n; };
    browser()->subWindow()->close();
    wm().onUnloaded = nullptr;
    // syzcx unloads first, then the row's windows in the given order.
    EXPECT_EQ(closed, QStringList{QStringLiteral("syzcx")} + row.closed);
    for (const QString& n : row.stay)
        EXPECT_TRUE(wm().isLoaded(n)) << n.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Closing,
    ::testing::Values(
        ClosingRow{"Viewer", [](MDIForm1&) { wm().form<assembler>(); }, {"assembler"}, {}},
        ClosingRow{"AssemblerDialog", [](MDIForm1&) { wm().form<asmform>()->ShowDialog(); },
                   {"asmform"}, {}},
        ClosingRow{"ToolsDialog", [](MDIForm1&) { wm().form<zhform>()->ShowDialog(); }, {"zhform"}, {}},
        ClosingRow{"SerialWindow", [](MDIForm1&) { wm().form<fasong>()->ShowWindow(); }, {"fasong"},
                   {}},
        ClosingRow{"EditorAndItsCompany",
                   [](MDIForm1& f) {
                       // new1_Click opens editForm. It and szbtl must survive the close, while the
                       // four others unload in the listed order.
                       f.new1_Click();
                       wm().form<cazaozl>();
                       wm().form<cazaozf>();
                       wm().form<frmAbout>()->Show();
                       wm().form<zcForm>();
                       wm().form<szbtl>()->Show();
                   },
                   {"zcForm", "cazaozf", "cazaozl", "frmAbout"},
                   {"editForm", "szbtl"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
