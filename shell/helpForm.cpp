/*
 * Shows local HTML help pages in a QTextBrowser, with back, forward and contents buttons above it.
 * ShowFile first checks that the file can be opened, then loads it into the single help window
 * from the window manager and brings that window up, restoring it if minimized. The browser's
 * sourceChanged and historyChanged signals keep the caption and the button states in step. An
 * event filter lets the page keep the copy and select-all keys while it has focus.
 */
#include "shell/helpForm.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

helpForm::helpForm() : FormBase(QString::fromLatin1(Name))
{
    setWindowTitle(QStringLiteral("帮助"));

    // With tab focus only, clicking a button leaves the focus on the page. With auto-default off,
    // Enter is not taken by a button.
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    Command1 = button("Command1", QStringLiteral("后退"));
    Command2 = button("Command2", QStringLiteral("前进"));
    Command3 = button("Command3", QStringLiteral("目录"));
    Command1->setToolTip(QStringLiteral("回到上一次看的位置（Alt+←）"));
    Command2->setToolTip(QStringLiteral("回到后退前的位置（Alt+→）"));
    Command3->setToolTip(QStringLiteral("回到本页开头的目录"));

    TextBrowser1 = new QTextBrowser(this);
    TextBrowser1->setObjectName(QStringLiteral("TextBrowser1"));
    // Links to web pages go to the desktop's browser; links between the
    // help pages stay in this window.
    TextBrowser1->setOpenExternalLinks(true);
    TextBrowser1->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 0);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(TextBrowser1, 1);

    connect(Command1, &QPushButton::clicked, TextBrowser1, &QTextBrowser::backward);
    connect(Command2, &QPushButton::clicked, TextBrowser1, &QTextBrowser::forward);
    // Contents only scrolls the current page to its top; it leaves the source and the history
    // unchanged.
    connect(Command3, &QPushButton::clicked, this,
            [this] { TextBrowser1->verticalScrollBar()->setValue(0); });
    connect(TextBrowser1, &QTextBrowser::sourceChanged, this, [this] {
        updateCaption();
        updateButtons();
    });
    connect(TextBrowser1, &QTextBrowser::historyChanged, this, [this] { updateButtons(); });
    // With an empty history both Back and Forward start disabled.
    updateButtons();
    resize(platform::twips(7350), platform::twips(6750));
}

void helpForm::Form_Load()
{
    // Where the viewer stands, right of the editor, so that a page can be
    // read beside the source.
    const int screen = platform::screenWidthTwips();
    const MDIForm1* m = MDIForm1::instance();
    const int mainHeight = m ? m->frameGeometry().height() * platform::TwipsPerPixel : 0;
    // The help window sits at 35% of the screen width, just right of the editor's 35%-wide window,
    // and takes the remaining 65%. Its height follows the editor's rule.
    setTwipsGeometry(qRound(screen * 0.35), 0, qRound(screen * 0.65), std::max(mainHeight - 1500, 1500));
    Show();
}

bool helpForm::ShowFile(const QString& path)
{
    QFile file(path);
    // The file is opened only to test that it can be read. The message depends on whether the file
    // exists or just cannot be read.
    if (!file.open(QIODevice::ReadOnly)) {
        const QString text = file.exists() ? QStringLiteral("无法读取帮助文件：")
                                           : QStringLiteral("找不到帮助文件：");
        platform::msgBox(text + QDir::toNativeSeparators(path), QString(), platform::Icon::Exclamation);
        return false;
    }
    file.close();
    helpForm* h = wm().form<helpForm>();
    h->TextBrowser1->setSource(QUrl::fromLocalFile(path));
    h->Show();
    // An existing help window that is minimized is restored, so the page just loaded can be seen.
    if (QMdiSubWindow* s = h->subWindow(); s && s->isMinimized())
        s->showNormal();
    h->TextBrowser1->setFocus();
    return true;
}

bool helpForm::eventFilter(QObject* watched, QEvent* event)
{
    // Copy and select-all belong to the page while it has the focus, not
    // to the main window's commands for the editor.
    if (watched == TextBrowser1 && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Accepting the shortcut override makes Qt deliver the key to the browser as an
            // ordinary key press instead of firing the main window's shortcut.
            key->accept();
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void helpForm::updateCaption()
{
    // The title comes from the page's own title; a page without one gets the plain help caption.
    QString title = TextBrowser1->documentTitle();
    if (title.isEmpty())
        title = QStringLiteral("帮助");
    setWindowTitle(title);
    if (subWindow())
        subWindow()->setWindowTitle(title);
}

void helpForm::updateButtons()
{
    // Back and Forward are enabled from the browser's own history.
    Command1->setEnabled(TextBrowser1->isBackwardAvailable());
    Command2->setEnabled(TextBrowser1->isForwardAvailable());
}
