// Help files, the calculator, the FAQ and the About box.

#include "shell/MDIForm1.h"

#include <QCoreApplication>

#include "platform/Process.h"
#include "platform/Settings.h"
#include "shell/WindowManager.h"
#include "shell/frmAbout.h"
#include "shell/zcForm.h"

namespace {

// The help viewer (hh.exe on Windows, the desktop's handler elsewhere) on
// a file in the program's folder; quiet when it cannot be started.
void openHelp(const char* file)
{
    platform::openWithDesktop(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                              QLatin1String(file));
}

QString calculatorProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Calc.EXE");
#else
    const QString chosen = platform::settingText(QString::fromLatin1(platform::keys::Calculator));
    if (!chosen.isEmpty())
        return chosen;
    for (const char* name : {"gnome-calculator", "kcalc", "mate-calc", "galculator",
                             "qalculate-gtk", "xcalc"}) {
        if (!platform::findProgram(QString::fromLatin1(name)).isEmpty())
            return QString::fromLatin1(name);
    }
    return QString();
#endif
}

} // namespace

void MDIForm1::sm_Click()
{
    openHelp("Ostrelin.chm");
}

void MDIForm1::jc51_Click()
{
    openHelp("Brantel.chm");
}

void MDIForm1::jsq_Click()
{
    const QString calc = calculatorProgram();
    if (!calc.isEmpty())
        platform::startProgram(calc, {});
}

void MDIForm1::FAQ_Click()
{
    QString text;
    for (const QString& line : zcForm::faqLines())
        text += line + QLatin1String("\r\n");
    zcForm* z = wm().form<zcForm>();
    z->setText(text);
    z->setCaption(QStringLiteral("FAQ"));
    z->Show();
}

void MDIForm1::about_Click()
{
    wm().form<frmAbout>()->Show();
}
