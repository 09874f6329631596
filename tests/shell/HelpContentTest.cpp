// The manual names every caption the user meets: menu items, toolbar tips,
// window captions and the texts of the windows' buttons, frames, labels,
// options and tabs, as each command shows them.

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocument>

#include "ShellFixture.h"
#include "asm/asmform.h"
#include "codeaids/syzcx.h"
#include "codeaids/szbtl.h"
#include "comm/fasong.h"
#include "disassembler/zhform.h"
#include "platform/Process.h"
#include "shell/assembler.h"
#include "shell/cazaozf.h"
#include "shell/cazaozl.h"
#include "shell/frmAbout.h"
#include "shell/helpForm.h"
#include "shell/zcForm.h"
#include "simulator/emluator.h"

using namespace shelltest;

namespace {

// The page's text as the help window shows it (non-breaking blanks as
// blanks).
QString pageText(const QString& file)
{
    QFile f(QStringLiteral(OSTRELIN_HELP_SOURCE "/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(f.readAll()));
    return doc.toPlainText();
}

// A caption as shown: no access-key marker, no blanks at the ends.
QString shown(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    return text.trimmed();
}

// Texts that are values rather than captions: digits, pin names (P00,
// P1.0) and the unscrambling grid's line labels (A10--A, D0---D).
bool isCaption(const QString& text)
{
    static const QRegularExpression value(
        QStringLiteral("^([0-9]+|P[0-3][0-7]|[AD][0-9]+-+[AD])$"));
    return !text.isEmpty() && !value.match(text).hasMatch();
}

void addCaption(QStringList& out, const QString& text)
{
    const QString s = shown(text);
    if (isCaption(s) && !out.contains(s))
        out.append(s);
}

// The captions of a window that the user can reach: a control hidden and
// disabled (a group the window never shows) is left out.
void collect(QWidget* window, QStringList& out)
{
    addCaption(out, window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) && !w->isEnabledTo(window))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            addCaption(out, b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            addCaption(out, g->title());
        else if (auto* l = qobject_cast<QLabel*>(w))
            addCaption(out, l->text());
        else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                addCaption(out, t->tabText(i));
        }
    }
}

class HelpContent : public ShellTest {};

TEST_F(HelpContent, TheManualNamesEveryCaptionOfEveryMenuAndWindow)
{
    const QString manual = pageText(QStringLiteral("Ostrelin.html"));
    ASSERT_FALSE(manual.isEmpty());

    QStringList captions;
    for (const QString& name : frame().commandNames()) {
        if (QAbstractButton* b = frame().button(name))
            addCaption(captions, b->toolTip());
        else if (QAction* a = frame().action(name))
            addCaption(captions, a->text());
    }

    // Every window as it is built, then as each command configures it.
    const auto built = [&](FormBase* w) {
        collect(w, captions);
        delete w;
    };
    built(new asmform);
    built(new emluator);
    built(new zhform);
    built(new szbtl);
    built(new syzcx);
    built(new fasong);
    built(new assembler);
    built(new cazaozf);
    built(new cazaozl);
    built(new zcForm);
    built(new frmAbout);
    built(new helpForm);
    built(new editForm);
    for (const char* command : {"new1", "replace2", "htb", "bth", "bto", "otb", "binzh", "dmcf", "dmhb",
                                "wjbj", "yz48", "dasm51", "dasm48", "btlsz", "dsqsz", "ZDSZ",
                                "assembler51", "FAQ", "about", "send1"}) {
        ASSERT_TRUE(frame().trigger(QString::fromLatin1(command))) << command;
        for (const QString& n : wm().loadedNames())
            collect(wm().find(n), captions);
    }

    QStringList missing;
    for (const QString& c : captions) {
        if (!manual.contains(c))
            missing << c;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
