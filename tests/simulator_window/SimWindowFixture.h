#pragma once
// A main window per test, programs assembled by our own assembler into a
// scratch folder, and the simulator window opened on them.

#include "asm/Assemble51.h"
#include "asm/AsmState.h"
#include "common/Module1.h"
#include "shell/MDIForm1.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/ShellFixture.h"
#include "simulator/EmulatorCore.h"
#include "simulator/emluator.h"
#include "support/QtPrint.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace simwin {

using ostrelin::test::scripted;
using platform::Answer;
using G = MDIForm1::Group;

inline sim::EmulatorCore& machine()
{
    return sim::emulatorState();
}
inline emluator* window()
{
    return wm().ifLoaded<emluator>();
}

class SimWindowTest : public shelltest::ShellTest {
public:
    // Assembles the source (lines joined with CR LF) into name.bin and
    // name.lt; returns the .bin path.
    QString assemble(const QString& source, const QString& name = QStringLiteral("p"))
    {
        const QString asmPath = path(name + QStringLiteral(".asm"));
        write(asmPath, source.toUtf8());
        asmcore::AsmState st;
        st.SourcePath = asmPath;
        st.OutputPath = path(name + QStringLiteral(".bin"));
        const asmcore::RunOutcome out = asmcore::assemble51(st, nullptr);
        EXPECT_EQ(out.end, asmcore::RunOutcome::End::Completed) << out.message.toStdString();
        if (st.ErrorCount != 0) {
            QFile err(st.ErrorPath);
            err.open(QIODevice::ReadOnly);
            ADD_FAILURE() << source.toStdString() << "\n" << err.readAll().toStdString();
        }
        return st.OutputPath;
    }

    // The window opened on a code image as the assembler's success path does.
    emluator* open(const QString& bin)
    {
        Module1::CurrentFile = bin;
        emluator::Open();
        return window();
    }
    emluator* openSource(const QString& source) { return open(assemble(source)); }

    // The text of a view box with its line ends as the views write them.
    static QString box(emluator* w, int index) { return w->Text1[size_t(index)]->Text(); }

    bool groupIs(G g, bool on) const
    {
        for (const QString& n : MDIForm1::groupMembers(g)) {
            if (main->isCommandEnabled(n) != on)
                return false;
        }
        return true;
    }

    // The enabled run buttons, by number.
    static QString enabledButtons(emluator* w)
    {
        QString s;
        const QPushButton* b[] = {w->Command1, w->Command2, w->Command3, w->Command4,
                                  w->Command5, w->Command6, w->Command7};
        for (int i = 0; i < 7; ++i) {
            if (b[i]->isEnabled())
                s += QChar(u'1' + i);
        }
        return s;
    }

};

} // namespace simwin
