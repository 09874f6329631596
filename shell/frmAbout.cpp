/*
 * Builds the About box with a fixed twips layout: icon, title, two wrapping description
 * paragraphs, an etched separator painted by paintEvent, and the OK and system-information
 * buttons. Form_Load shows the box, fixes its frame and places it near the top of the screen. The
 * system-information button reads a program path from the Windows registry through QSettings; off
 * Windows the lookup always fails and the user is told the information is unavailable.
 * keyPressEvent sends Escape and Enter to the buttons.
 */
#include "shell/frmAbout.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStyle>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/Process.h"
#include "shell/FixedWindow.h"
#include "shell/ProgramIcon.h"
#include "shell/WindowManager.h"

using platform::twipsRect;

namespace {


// Returns a font of this family at the given point size and weight; the size may be fractional.
QFont lishu(double points, bool bold)
{
    QFont f(QStringLiteral("隶书"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Creates a child label that the parent owns, with its object name, font and twips geometry.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font,
              const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setGeometry(r);
    return l;
}

void sysInfoUnavailable()
{
    platform::msgBox(QStringLiteral("此时系统信息不可用"));
}

} // namespace

frmAbout::frmAbout() : FormBase(QString::fromLatin1(Name))
{
    setWindowTitle(QStringLiteral("关于..."));
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(twipsRect(360, 240, 480, 480));
    // The icon is rendered at the label's own pixel size.
    picIcon->setPixmap(programicon::icon().pixmap(picIcon->size()));

    QFont title = lishu(14.25, true);
    title.setUnderline(true);
    lblTitle = label(this, "lblTitle", QStringLiteral("Ostrelin v2.5.5"), title,
                     twipsRect(1200, 360, 4245, 360));
    lblDescription = label(this, "lblDescription",
                           QStringLiteral("    本软件适用于与MCS51兼容的各类单片机。"),
                           lishu(12, true), twipsRect(1320, 840, 3885, 450));
    Label2 = label(this, "Label2",
                   QStringLiteral("    具有源程序编辑、汇编、反汇编、全软件仿真和通信等功能。"),
                   lishu(12, true), twipsRect(1320, 1440, 3855, 495));
    // Wrapped text starts at the top, as the original labels draw it; a
    // stand-in font with taller lines may use the free room above the
    // separator, and the second paragraph then starts below the first.
    const int separator = platform::twips(2445);
    // The separator's y, 2445 twips, is the same line paintEvent draws.
    fixedwindow::wrapDown(lblDescription, separator);
    // Label2 only ever moves down, to one pixel below the first paragraph's bottom. If that
    // paragraph ends at y 120 and Label2 sits at 96, Label2 moves to 121.
    Label2->move(Label2->x(), std::max(Label2->y(), lblDescription->geometry().bottom() + 1));
    fixedwindow::wrapDown(Label2, separator);
    lblDisclaimer = label(this, "lblDisclaimer", QStringLiteral("Email："), lishu(12, true),
                          twipsRect(255, 2640, 870, 345));
    lblVersion = label(this, "lblVersion", QStringLiteral("请见随软件附带的说明"),
                       lishu(12, true), twipsRect(600, 3000, 3405, 345));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(4125, 2625, 1500, 345));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(twipsRect(4140, 3075, 1485, 345));
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    resize(platform::twips(5730), platform::twips(3555));
}

void frmAbout::Form_Load()
{
    // The left edge is 2910 twips left of the screen centre, and the top is one tenth of the
    // screen height. A 19200 × 14400 twip screen gives 6690 and 1440.
    const int left = qRound(platform::screenWidthTwips() * 0.5 - 2910);
    const int top = qRound(platform::screenHeightTwips() * 0.1);
    Show();
    // The frame is fixed after Show, at the same 5730 × 3555 twips the constructor used.
    fixedwindow::fixFrame(this, 5730, 3555);
    fixedwindow::moveTo(this, left, top);
}

void frmAbout::paintEvent(QPaintEvent* event)
{
    FormBase::paintEvent(event);
    // The etched separator.
    QPainter p(this);
    const auto px = [](int t) { return platform::twips(t); };
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(px(90), px(2445), px(5654), px(2445));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(px(105), px(2460), px(5654), px(2460));
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // cmdOK is the default and the cancel button; a focused button takes
    // Enter itself.
    switch (event->key()) {
    case Qt::Key_Escape:
        cmdOK->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            cmdOK->click();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

void frmAbout::cmdOK_Click()
{
    // Closing goes through the window manager, so the box is unloaded rather than just hidden.
    wm().unload(QString::fromLatin1(Name));
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
    QString program;
    QString folder;
    // The first registry value is used as given. The fallback folder is used only when
    // MSINFO32.EXE exists in it.
    if (GetKeyValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                    QStringLiteral("PATH"), program)) {
        // Started without checking that it exists.
    } else if (GetKeyValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), folder) &&
               QFileInfo::exists(folder + QStringLiteral("\\MSINFO32.EXE"))) {
        program = folder + QStringLiteral("\\MSINFO32.EXE");
    } else {
        sysInfoUnavailable();
        return;
    }
    // A program that fails to start gets the same unavailable message as one that is not found.
    if (!platform::startProgram(program, {}))
        sysInfoUnavailable();
}

bool frmAbout::GetKeyValue(const QString& root, const QString& keyName, const QString& valueName,
                           QString& value)
{
#ifdef Q_OS_WIN
    // The registry is read through QSettings' native format with the full key path. An invalid
    // variant means the key or value is missing, and value is then cleared.
    const QSettings key(root + QLatin1Char('\\') + keyName, QSettings::NativeFormat);
    const QVariant v = key.value(valueName);
    if (!v.isValid()) {
        value.clear();
        return false;
    }
    value = v.toString();
    return true;
#else
    Q_UNUSED(root);
    Q_UNUSED(keyName);
    Q_UNUSED(valueName);
    value.clear();
    return false;
#endif
}
