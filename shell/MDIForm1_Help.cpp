// Help files, the calculator, the FAQ and the About box.

#include "shell/MDIForm1.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "shell/WindowManager.h"
#include "shell/frmAbout.h"
#include "shell/helpForm.h"
#include "shell/zcForm.h"

namespace {

// A help file beside the program: compiled HTML help shown by hh.exe on
// Windows, the HTML page itself in the help window elsewhere.
QString helpFilePath(const char* baseName)
{
#ifdef Q_OS_WIN
    const char* extension = ".chm";
#else
    const char* extension = ".html";
#endif
    return platform::programFolder() + QLatin1Char('/') + QLatin1String(baseName) +
           QLatin1String(extension);
}

void openHelp(const char* baseName)
{
    const QString path = helpFilePath(baseName);
#ifdef Q_OS_WIN
    if (!QFileInfo(path).isFile()) {
        platform::msgBox(QStringLiteral("找不到帮助文件：") + QDir::toNativeSeparators(path), QString(),
                         platform::Icon::Exclamation);
        return;
    }
    // A viewer that cannot be started ends the command quietly.
    platform::startProgram(QStringLiteral("hh.exe"), {QDir::toNativeSeparators(path)});
#else
    helpForm::ShowFile(path);
#endif
}

// The Calculator setting, else the system's calculator.
QString calculatorProgram()
{
    const QString chosen = platform::settingText(QString::fromLatin1(platform::keys::Calculator));
    if (!chosen.isEmpty())
        return chosen;
#ifdef Q_OS_WIN
    return QStringLiteral("Calc.EXE");
#else
    for (const char* name : {"gnome-calculator", "kcalc", "mate-calc", "galculator",
                             "qalculate-gtk", "xcalc"}) {
        if (!platform::findProgram(QString::fromLatin1(name)).isEmpty())
            return QString::fromLatin1(name);
    }
    return QString();
#endif
}

} // namespace

QString MDIForm1::helpFile(HelpFile which)
{
    return helpFilePath(which == HelpFile::Manual ? "Ostrelin" : "Brantel");
}

void MDIForm1::sm_Click()
{
    openHelp("Ostrelin");
}

void MDIForm1::jc51_Click()
{
    openHelp("Brantel");
}

void MDIForm1::jsq_Click()
{
    const QString calc = calculatorProgram();
    if (calc.isEmpty() || platform::findProgram(calc).isEmpty() || !platform::startProgram(calc, {}))
        platform::msgBox(QStringLiteral("找不到计算器程序，请在设置 Calculator 中指定。"), QString(),
                         platform::Icon::Exclamation);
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
