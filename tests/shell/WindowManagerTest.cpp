#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "shell/WindowManager.h"
#include "support/ScriptedDialogs.h"
#include "support/Rows.h"

namespace {

using rows::PrintTo;

// A stand-in window that carries out its row of the closing table, as
// every real window's handlers do.
class FakeForm : public FormBase {
public:
    // When refuse is true, the window answers every close request with a refusal.
    explicit FakeForm(const QString& name, bool refuse = false) : FormBase(name), m_refuse(refuse) {}
    void Form_Load() override
    {
        if (active)
            wm().unloadEach(WindowManager::closesOnLoad(formName()));
    }
    bool Form_QueryUnload() override { return !m_refuse; }
    void Form_Unload() override
    {
        if (active)
            wm().unloadEach(WindowManager::closesOnUnload(formName()));
    }
    bool m_refuse;
    // Off while a test opens its starting set of windows.
    static inline bool active = true;
};

// These twelve names are the windows the closing table covers.
const QStringList AllWindows = {"editForm", "cazaozl", "cazaozf", "assembler", "zcForm",
                                "frmAbout", "asmform", "emluator", "zhform", "szbtl",
                                "syzcx",    "fasong"};

class WindowRule : public ::testing::Test {
protected:
    void SetUp() override { ostrelin::test::resetProgramState(); }
    // The hook is cleared because each test's lambda captures a local list.
    void TearDown() override
    {
        wm().onUnloaded = nullptr;
        ostrelin::test::resetProgramState();
    }
    // With the flag off, each load closes nothing, so every listed window except the one excluded
    // ends up open together. Set refuseEditor before calling this.
    void openAllBut(const QString& except)
    {
        FakeForm::active = false;
        for (const QString& n : AllWindows) {
            if (n != except)
                wm().load(new FakeForm(n, n == QLatin1String("editForm") && refuseEditor));
        }
        FakeForm::active = true;
    }
    bool refuseEditor = false;
};

struct LoadRow {
    const char* window;
    QStringList closes;   // in order
};

class ConflictTable : public WindowRule, public ::testing::WithParamInterface<LoadRow> {};

// Eleven windows are open when the row's window loads. Exactly the listed ones must close, in that
// order, and every other window, the new one included, must stay open.
TEST_P(ConflictTable, LoadClosesListedWindowsInOrder)
{
    const LoadRow& row = GetParam();
    openAllBut(QString::fromLatin1(row.window));
    ASSERT_EQ(wm().loadedNames().size(), AllWindows.size() - 1);
    QStringList closed;
    wm().onUnloaded = [&](const QString& n) { closed << n; };
    wm().load(new FakeForm(QString::fromLatin1(row.window)));
    EXPECT_EQ(closed, row.closes);
    for (const QString& n : AllWindows) {
        const bool shouldBeOpen = !row.closes.contains(n);
        EXPECT_EQ(wm().isLoaded(n), shouldBeOpen) << n.toStdString();
    }
}

// Loading the editor leaves the viewer, syzcx, cazaozf, cazaozl and szbtl open. Loading cazaozf,
// szbtl or syzcx closes nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConflictTable,
    ::testing::Values(
        // syzcx, when it closes, takes the rest of its own list with it, in
        // its own order.
        LoadRow{"zhform",
                {"editForm", "assembler", "syzcx", "emluator", "zcForm", "asmform", "cazaozf",
                 "cazaozl", "fasong", "frmAbout"}},
        LoadRow{"asmform",
                {"editForm", "assembler", "syzcx", "zhform", "emluator", "zcForm", "cazaozf",
                 "cazaozl", "fasong", "frmAbout"}},
        LoadRow{"emluator",
                {"editForm", "assembler", "syzcx", "zhform", "zcForm", "asmform", "cazaozf",
                 "cazaozl", "fasong", "frmAbout"}},
        LoadRow{"fasong",
                {"editForm", "assembler", "syzcx", "zhform", "emluator", "zcForm", "asmform",
                 "cazaozf", "cazaozl", "frmAbout"}},
        LoadRow{"assembler",
                {"zhform", "syzcx", "emluator", "zcForm", "asmform", "cazaozf", "cazaozl",
                 "fasong", "frmAbout"}},
        LoadRow{"editForm", {"zhform", "emluator", "zcForm", "asmform", "fasong", "frmAbout"}},
        LoadRow{"cazaozf", {}}, LoadRow{"szbtl", {}}, LoadRow{"syzcx", {}}),
    [](const auto& info) { return std::string(info.param.window); });

// syzcx unloads first, then its own list follows in order. editForm and szbtl stay open.
TEST_F(WindowRule, SyzcxClosingTakesItsListButNotTheEditor)
{
    openAllBut(QString());
    QStringList closed;
    wm().onUnloaded = [&](const QString& n) { closed << n; };
    ASSERT_TRUE(wm().unload(QStringLiteral("syzcx")));
    EXPECT_EQ(closed, (QStringList{"syzcx", "assembler", "zhform", "emluator", "zcForm",
                                   "asmform", "cazaozf", "cazaozl", "fasong", "frmAbout"}));
    EXPECT_TRUE(wm().isLoaded(QStringLiteral("editForm")));
    EXPECT_TRUE(wm().isLoaded(QStringLiteral("szbtl")));
}

// zhform is still inside its load when syzcx's unload tries to close it, and it stays loaded.
TEST_F(WindowRule, WindowInsideItsLoadHandlerIsNotClosedByAWindowItCloses)
{
    // zhform closes syzcx, whose unload handler closes zhform.
    wm().load(new FakeForm(QStringLiteral("syzcx")));
    wm().load(new FakeForm(QStringLiteral("zhform")));
    EXPECT_TRUE(wm().isLoaded(QStringLiteral("zhform")));
    EXPECT_FALSE(wm().isLoaded(QStringLiteral("syzcx")));
}

// The editor refuses to close. asmform loads beside it, and the other conflicting windows, such as
// zhform, still close.
TEST_F(WindowRule, RefusedCloseLeavesWindowOpenBesideTheNewOne)
{
    refuseEditor = true;
    openAllBut(QStringLiteral("asmform"));
    wm().load(new FakeForm(QStringLiteral("asmform")));
    EXPECT_TRUE(wm().isLoaded(QStringLiteral("editForm")));
    EXPECT_TRUE(wm().isLoaded(QStringLiteral("asmform")));
    EXPECT_FALSE(wm().isLoaded(QStringLiteral("zhform")));
}

// Unloading a window that is not loaded returns true and fires no unload hook.
TEST_F(WindowRule, ClosingAWindowNotOpenDoesNothing)
{
    QStringList closed;
    wm().onUnloaded = [&](const QString& n) { closed << n; };
    EXPECT_TRUE(wm().unload(QStringLiteral("emluator")));
    EXPECT_TRUE(closed.isEmpty());
}

class SelfClosing : public FormBase {
public:
    SelfClosing() : FormBase(QString::fromLatin1(Name)) {}
    static constexpr const char* Name = "frmAbout";
    void closeMyself()
    {
        Unload();
        // Still safe: destruction waits for the event loop.
        afterClose = formName();
    }
    QString afterClose;
};

// The QPointer shows that the object lives on after Unload until the deferred deletes are sent.
// The next call to form then builds a new object with an empty afterClose.
TEST_F(WindowRule, WindowClosedFromItsOwnHandlerIsDestroyedLater)
{
    SelfClosing* f = wm().form<SelfClosing>();
    QPointer<SelfClosing> guard(f);
    f->closeMyself();
    EXPECT_EQ(f->afterClose, QStringLiteral("frmAbout"));
    EXPECT_FALSE(wm().isLoaded(QStringLiteral("frmAbout")));
    EXPECT_FALSE(guard.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The next touch loads a fresh instance.
    SelfClosing* g = wm().form<SelfClosing>();
    EXPECT_TRUE(g->afterClose.isEmpty());
}

} // namespace

namespace {

// With syzcx never opened, fasong's load closes exactly its own list without syzcx, in list order.
// The lookahead removes only the exact name "syzcx". This test has no fixture, so it resets the
// state itself and clears the hook before the captured list goes out of scope.
TEST(WindowRuleWithoutSyzcx, FasongClosesInItsOwnOrder)
{
    ostrelin::test::resetProgramState();
    for (const char* n : {"editForm", "assembler", "emluator", "zcForm", "asmform", "cazaozf",
                          "cazaozl", "zhform", "frmAbout"}) {
        FakeForm::active = false;
        wm().load(new FakeForm(QString::fromLatin1(n)));
        FakeForm::active = true;
    }
    QStringList closed;
    wm().onUnloaded = [&](const QString& n) { closed << n; };
    wm().load(new FakeForm(QStringLiteral("fasong")));
    wm().onUnloaded = nullptr;
    EXPECT_EQ(closed, WindowManager::closesOnLoad(QStringLiteral("fasong")).filter(
                          QRegularExpression(QStringLiteral("^(?!syzcx$)"))));
    ostrelin::test::resetProgramState();
}

} // namespace
