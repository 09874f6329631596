#include "shell/assembler.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Module1.h"
#include "common/TextFile.h"
#include "platform/Screen.h"
#include "shell/FixedWindow.h"
#include "shell/MDIForm1.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"

assembler::assembler() : FormBase(QString::fromLatin1(Name))
{
    setWindowTitle(QStringLiteral("查看"));
    RichTextBox1 = new RichTextBox(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    // The box has no font of its own: it shows the Chinese system font,
    // whose blanks are as wide as its digits, so that the columns of a
    // listing line up after lines without an address.
    RichTextBox1->setFont(fixedwindow::makeFont(u"宋体", 9));
    // The box always fills the client area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichTextBox1);
    resize(platform::twips(7350), platform::twips(6750));
}

QString assembler::Caption() const
{
    return windowTitle();
}

void assembler::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (subWindow())
        subWindow()->setWindowTitle(caption);
}

void assembler::Form_Load()
{
    wm().unloadEach(WindowManager::closesOnLoad(QString::fromLatin1(Name)));
    RichTextBox1->setText(QString());
    const int screen = platform::screenWidthTwips();
    MDIForm1* m = MDIForm1::instance();
    const int mainHeight = m ? m->frameGeometry().height() * platform::TwipsPerPixel : 0;
    setTwipsGeometry(qRound(screen * 0.35), 0, qRound(screen * 0.65),
                     std::max(mainHeight - 1500, 1500));
    Show();
    if (subWindow())
        subWindow()->showNormal();

    QStringList lines;
    if (!textfile::readLines(Module1::ViewFile, lines)) {
        // Closed again, so that print3 keeps meaning "viewer open".
        m_readFailed = true;
        QPointer<assembler> self(this);
        QTimer::singleShot(0, [self] {
            if (self && wm().find(QString::fromLatin1(Name)) == self.data())
                wm().unload(QString::fromLatin1(Name));
        });
        return;
    }
    RichTextBox1->setText(textfile::joinCrLf(lines));
    if (m)
        m->setCommandEnabled(QStringLiteral("print3"), true);
}

void assembler::Form_Unload()
{
    if (MDIForm1* m = MDIForm1::instance())
        m->setCommandEnabled(QStringLiteral("print3"), false);
}

bool assembler::ShowFile(const QString& path, const QString& caption, bool reopen)
{
    Module1::ViewFile = path;
    const QString name = QString::fromLatin1(Name);
    if (reopen)
        wm().unload(name);
    assembler* v = wm().form<assembler>();
    if (v->readFailed()) {
        wm().unload(name);
        return false;
    }
    v->setCaption(caption);
    return true;
}
