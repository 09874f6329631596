#pragma once
// A main window per test, a scratch folder and small helpers for the
// editor, document, viewer, printing and help tests.

#include <QByteArray>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "common/Module1.h"
#include "shell/MDIForm1.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/editForm.h"
#include "support/ScriptedDialogs.h"

namespace shelltest {

using ostrelin::test::scripted;
using G = MDIForm1::Group;

inline editForm* editor()
{
    return wm().ifLoaded<editForm>();
}
inline RichTextBox* box()
{
    return editor() ? editor()->RichTextBox1 : nullptr;
}
// Typed key by key into the editor.
inline void type(const QString& text)
{
    QTest::keyClicks(box(), text);
}

// QTest moves the real cursor, which the offscreen platform ignores.
inline void moveMouse(QWidget* w, const QPoint& pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Activation is asynchronous, and a tool window's owner counts as active
// while the tool window is (QWidget::isActiveWindow), so wait for the
// application's own active window.
inline bool becomesActive(QWidget* w)
{
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ostrelin::test::resetProgramState();
        main = std::make_unique<MDIForm1>();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        main.reset();
        ostrelin::test::resetProgramState();
    }

    MDIForm1& frame() { return *main; }
    QString path(const QString& name) const { return dir.filePath(name); }

    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }
    static void write(const QString& file, const QByteArray& content)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Open through the command, answering its dialog with file.
    void openFile(const QString& file)
    {
        scripted().files.push_back(file);
        frame().open2_Click();
    }

    bool documentOpenState() const
    {
        const MDIForm1& f = *main;
        const auto all = [&](G g, bool on) {
            for (const QString& n : MDIForm1::groupMembers(g)) {
                if (f.isCommandEnabled(n) != on)
                    return false;
            }
            return true;
        };
        return all(G::Open, false) && all(G::Save, true) && all(G::Find, true) && all(G::Print, true);
    }
    bool noDocumentState() const
    {
        const MDIForm1& f = *main;
        const auto all = [&](G g, bool on) {
            for (const QString& n : MDIForm1::groupMembers(g)) {
                if (f.isCommandEnabled(n) != on)
                    return false;
            }
            return true;
        };
        return all(G::Open, true) && all(G::Save, false) && all(G::Find, false) &&
               all(G::Print, false) && all(G::Paste, false) && !f.isCommandEnabled("ZT");
    }

    std::unique_ptr<MDIForm1> main;
    QTemporaryDir dir;
};

} // namespace shelltest
