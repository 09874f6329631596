// Run once per screen size (see CMakeLists.txt): every window that places
// itself by the screen size lies wholly inside the frame's client area.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "ShellFixture.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "shell/assembler.h"
#include "shell/cazaozf.h"
#include "shell/cazaozl.h"
#include "shell/frmAbout.h"
#include "shell/zcForm.h"

using namespace shelltest;

namespace {

// Each test shows the frame on the real primary screen and keeps that screen's size, which only
// the failure messages use.
class ScreenFit : public ShellTest {
protected:
    // The width override is cleared before ShellTest::SetUp builds the frame, so the frame is
    // built with no pretended width in place.
    void SetUp() override
    {
        // The real screen, not the width the other tests pretend.
        platform::overrideScreenWidthTwips(0);
        ShellTest::SetUp();
        // The help pages the build puts beside the program.
        platform::overrideProgramFolder(QStringLiteral(OSTRELIN_PROGRAM_DIR));
        // The frame is shown and events are processed before any form is opened, so its geometry
        // has settled before the screen size is read and the rectangles are compared.
        frame().show();
        QApplication::processEvents();
        screen = QGuiApplication::primaryScreen()->size();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // Scripted dialogs are installed again only after the base teardown has reset the program
        // state.
        ostrelin::test::installScriptedDialogs();
    }

    // The form's outer rectangle (caption and border included) in global
    // coordinates.
    static QRect outerRect(FormBase* f)
    {
        // A subwindow's position is relative to its parent, so it is mapped through the parent to
        // global coordinates. Its size includes the caption and border. A top-level form uses its
        // frame geometry instead.
        if (QMdiSubWindow* s = f->subWindow())
            return QRect(s->parentWidget()->mapToGlobal(s->pos()), s->size());
        return f->frameGeometry();
    }
    QRect clientArea()
    {
        // The MDI area's viewport is the client area, mapped to global coordinates so it compares
        // directly with outerRect.
        QWidget* v = frame().mdiArea()->viewport();
        return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
    }
    void expectInside(FormBase* f)
    {
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->isVisible()) << f->formName().toStdString();
        // QRect::contains(QRect) passes only when the whole form lies within the client area.
        // Edges that touch still count as inside.
        EXPECT_TRUE(clientArea().contains(outerRect(f)))
            << f->formName().toStdString() << " at " << rectText(outerRect(f)) << " outside "
            << rectText(clientArea()) << " on a " << screen.width() << "x" << screen.height()
            << " screen";
    }
    static std::string rectText(const QRect& r)
    {
        // For example, a rectangle at 10,20 of size 300 by 200 prints as "10,20 300x200".
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }

    QSize screen;
};

TEST_F(ScreenFit, FrameFillsTheScreensFreeArea)
{
    EXPECT_TRUE(frame().isMaximized());
    EXPECT_EQ(frame().frameGeometry(), platform::availableScreenArea());
}

TEST_F(ScreenFit, EditorViewerFaqAndAboutLieInsideTheFrame)
{
    // Each command opens one form: new2 opens the editor, lst opens the viewer on the scripted
    // a.lst file, and then the FAQ and about forms open.
    frame().new2_Click();
    write(path("a.lst"), "0000\t00\t1\tNOP\r\n");
    scripted().files.push_back(path("a.lst"));
    frame().lst_Click();
    frame().FAQ_Click();
    frame().about_Click();
    for (FormBase* f : std::initializer_list<FormBase*>{
             wm().ifLoaded<editForm>(), wm().ifLoaded<assembler>(), wm().ifLoaded<zcForm>(),
             wm().ifLoaded<frmAbout>()})
        expectInside(f);
}

TEST_F(ScreenFit, FindDialogsLieInsideTheFrame)
{
    frame().new2_Click();
    wm().form<cazaozf>()->Display();
    wm().form<cazaozl>()->Display();
    expectInside(wm().ifLoaded<cazaozf>());
    expectInside(wm().ifLoaded<cazaozl>());
}

// The command is the name passed to frame().trigger. PrintTo makes gtest print that name instead
// of the raw struct bytes.
struct CommandRow {
    const char* command;
};

void PrintTo(const CommandRow& r, std::ostream* os)
{
    *os << r.command;
}

class CommandWindows : public ScreenFit, public ::testing::WithParamInterface<CommandRow> {};

// The dialogs that other commands open lie inside the frame as well.
TEST_P(CommandWindows, LieInsideTheFrame)
{
    ASSERT_TRUE(frame().trigger(QString::fromLatin1(GetParam().command)));
    QApplication::processEvents();
    // Every form loaded after the command is checked, not only the dialog the command opened.
    const QStringList open = wm().loadedNames();
    ASSERT_FALSE(open.isEmpty());
    for (const QString& n : open)
        expectInside(wm().find(n));
}

// Each instance is named after its command, for example CommandWindows.LieInsideTheFrame/sm.
INSTANTIATE_TEST_SUITE_P(ScreenFit, CommandWindows,
                         ::testing::Values(CommandRow{"assembler51"}, CommandRow{"dasm51"},
                                           CommandRow{"send1"}, CommandRow{"btlsz"},
                                           CommandRow{"dsqsz"}, CommandRow{"sm"}, CommandRow{"jc51"}),
                         [](const auto& info) { return std::string(info.param.command); });

} // namespace
