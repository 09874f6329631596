// The three launchers of the initialisation-code generator.
#include "codeaids/szbtl.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

#include <QComboBox>

namespace {

// Caption (the first touch loads the window), then the panel.
szbtl* openPanel(const QString& caption, int panel)
{
    szbtl* f = wm().form<szbtl>();
    f->setCaption(caption);
    f->showPanel(panel);
    return f;
}

} // namespace

void MDIForm1::btlsz_Click()
{
    szbtl* f = openPanel(QStringLiteral("波特率设置"), 0);
    szbtl::refill(f->Combo1, szbtl::CrystalList, QStringLiteral("6"));
    szbtl::refill(f->Combo2, szbtl::SerialModeList, QStringLiteral("1"));
    szbtl::refill(f->Combo3, szbtl::RateList, QStringLiteral("600"));
    f->Show();
}

void MDIForm1::dsqsz_Click()
{
    szbtl* f = openPanel(QStringLiteral("定时/计数器设置"), 1);
    szbtl::refill(f->Combo4, szbtl::CrystalList, QStringLiteral("6"));
    f->Show();
}

void MDIForm1::ZDSZ_Click()
{
    szbtl* f = openPanel(QStringLiteral("中断设置"), 2);
    f->Show();
}
