/*
 * Builds the main frame: the MDI area for child windows, the menu tree and a toolbar strip, each
 * command registered by objectName so that other code can query, enable and trigger it by name. A
 * menu item and a toolbar button doing the same thing are twins, enabled and disabled together,
 * and named groups switch sets of them for the document states. Every handler runs only while
 * isCommandEnabled still allows it, which includes the state of its parent menus. An
 * application-wide event filter gives menu shortcuts precedence in the editor's text box, and
 * start-up refuses a second copy or a small screen.
 */
#include "shell/MDIForm1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "common/Module1.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Screen.h"
#include "platform/SingleInstance.h"
#include "shell/ProgramIcon.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/editForm.h"

namespace {
// The one frame, set by the constructor and cleared by its destructor; instance() and the
// document-path source read it.
MDIForm1* g_main = nullptr;

// Built once from the pair table, each pair entered both ways, so twinOf("new2") gives "new1" and
// twinOf("new1") gives "new2"; a name in no pair gives an empty string.
const QHash<QString, QString>& twins()
{
    static const QHash<QString, QString> t = [] {
        const std::pair<const char*, const char*> pairs[] = {
            {"new2", "new1"},       {"open2", "open1"},         {"save2", "save1"},
            {"print2", "print1"},   {"undo2", "undo"},          {"redo2", "redo"},
            {"cut2", "cut1"},       {"copy2", "copy1"},         {"paste2", "paste1"},
            {"look2", "replace2"},  {"lookup2", "replace1"},    {"assembler2", "assembler1"},
            {"Command1", "emMCS51"}, {"lst2", "lst"},
        };
        QHash<QString, QString> h;
        for (auto [a, b] : pairs) {
            h.insert(QString::fromLatin1(a), QString::fromLatin1(b));
            h.insert(QString::fromLatin1(b), QString::fromLatin1(a));
        }
        return h;
    }();
    return t;
}
} // namespace

MDIForm1* MDIForm1::instance()
{
    return g_main;
}

MDIForm1::MDIForm1()
{
    g_main = this;
    platform::registerFontSubstitutions();
    // The lambda reads g_main at each call, so it yields an empty path once the frame is gone.
    platform::setDocumentPathSource([] { return g_main ? g_main->DocumentPath : QString(); });
    // The frame's objectName is Name, the same key MDIForm_Unload passes to closesOnUnload.
    setObjectName(QString::fromLatin1(Name));
    setWindowTitle(QStringLiteral("Ostrelin"));
    // Every window without an icon of its own shows the program's.
    QApplication::setWindowIcon(programicon::icon());
    setWindowIcon(programicon::icon());
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("MDIClient"));
    m_area->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_area);
    wm().setMdiArea(m_area);
    buildMenus();
    buildToolbar();
    // Maximised on the screen's free area, so that every child window's
    // twip position lies inside the frame.
    setGeometry(platform::availableScreenArea());
    setWindowState(Qt::WindowMaximized);
    // Sees every event in the application; eventFilter acts only on key events bound for the
    // editor's text box.
    qApp->installEventFilter(this);
    // Runs last, once menus and toolbar exist; it may end the program.
    MDIForm_Load();
}

MDIForm1::~MDIForm1()
{
    // Removed before the child windows are discarded, so the application no longer routes events
    // to this object.
    qApp->removeEventFilter(this);
    wm().discardAll();
    if (g_main == this)
        g_main = nullptr;
}

void MDIForm1::MDIForm_Load()
{
    // Under a test hook endProgram returns, so m_refused records the refusal and the method
    // returns before the remaining checks.
    if (platform::previousInstanceRunning()) {
        platform::msgBox(QStringLiteral("程序正在运行，请检查窗口是否被最小化。"), QString(),
                         platform::Icon::Information);
        m_refused = true;
        platform::endProgram(0);
        return;
    }
    // 12000 twips is 800 pixels at 15 twips per pixel.
    if (platform::screenWidthTwips() < 12000) {
        platform::msgBox(QStringLiteral("本软件要求屏幕分辨率不低于800x600。"), QString(),
                         platform::Icon::Information);
        m_refused = true;
        platform::endProgram(0);
        return;
    }
    // The help file lives beside the program.
    setProperty("HelpFile", helpFile(HelpFile::Manual));
}

// Unloads each window that closesOnUnload lists for this frame's name, after closeEvent has
// unloaded the others.
void MDIForm1::MDIForm_Unload()
{
    wm().unloadEach(WindowManager::closesOnUnload(QString::fromLatin1(Name)));
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    // Child windows close first, each through its own handlers; the
    // editor's Cancel keeps the program running.
    const QStringList open = wm().loadedNames();
    // The names are copied before the loop, since each unload changes which windows are loaded.
    for (const QString& n : open) {
        // The window named szbtl is not unloaded here and so cannot refuse the frame's close.
        if (n == QLatin1String("szbtl"))
            continue;
        // The first refusal stops the loop: windows already unloaded stay closed and the frame
        // stays open.
        if (!wm().unload(n)) {
            event->ignore();
            return;
        }
    }
    MDIForm_Unload();
    event->accept();
}

// ---------------------------------------------------------------------------
// Menu tree and toolbar

QMenu* MDIForm1::addMenu(QMenu* parent, const char* name, const QString& caption)
{
    // A null parent puts the menu on the menu bar.
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    // The menu's own action gets the same name, so action() and isCommandEnabled can treat a
    // submenu like an item.
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    m_menus.insert(QString::fromLatin1(name), m);
    // m_order keeps every menu, item and button name in creation order for commandNames.
    m_order.append(QString::fromLatin1(name));
    return m;
}

QAction* MDIForm1::addItem(QMenu* menu, const char* name, const QString& caption,
                           const QKeySequence& shortcut, bool enabled, void (MDIForm1::*handler)())
{
    const QString n = QString::fromLatin1(name);
    QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    a->setObjectName(n);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // Application-wide, so the key works while a child window has the focus.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    a->setEnabled(enabled);
    if (handler) {
        // The lambda checks isCommandEnabled again at trigger time, so an enabled item under a
        // disabled menu still does nothing.
        connect(a, &QAction::triggered, this, [this, n, handler] {
            if (isCommandEnabled(n))
                (this->*handler)();
        });
    }
    m_actions.insert(n, a);
    m_order.append(n);
    return a;
}

void MDIForm1::addSeparator(QMenu* menu, const char* name)
{
    // Separators are named but not recorded, so they are not commands.
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
}

void MDIForm1::buildMenus()
{
    using K = QKeySequence;
    const auto ctrl = [](Qt::Key k) { return K(Qt::CTRL | k); };

    QMenu* file1 = addMenu(nullptr, "file1", QStringLiteral("文件(&F)"));
    addItem(file1, "new1", QStringLiteral("新建(&N)"), ctrl(Qt::Key_N), true, &MDIForm1::new1_Click);
    addItem(file1, "open1", QStringLiteral("打开(&O)"), ctrl(Qt::Key_O), true, &MDIForm1::open1_Click);
    // An item without a handler, such as close1, gets no connection: it can be enabled, but
    // triggering it does nothing.
    addItem(file1, "close1", QStringLiteral("关闭(&C)"), K(), false, nullptr);
    addSeparator(file1, "nop1");
    addItem(file1, "save1", QStringLiteral("保存(&S)"), ctrl(Qt::Key_S), false, &MDIForm1::save1_Click);
    addItem(file1, "saveas1", QStringLiteral("另存为(&R)"), K(), false, &MDIForm1::saveas1_Click);
    addSeparator(file1, "NOP2");
    addItem(file1, "pset1", QStringLiteral("打印设置(&L)"), K(), true, &MDIForm1::pset1_Click);
    addItem(file1, "print1", QStringLiteral("打印源程序(&P)"), ctrl(Qt::Key_P), false, &MDIForm1::print1_Click);
    addItem(file1, "print3", QStringLiteral("打印列表文件"), K(), false, &MDIForm1::print3_Click);
    addSeparator(file1, "NOP3");
    addItem(file1, "exit1", QStringLiteral("退出(&X)"), K(), true, &MDIForm1::exit1_Click);

    QMenu* edit = addMenu(nullptr, "edit", QStringLiteral("编辑(&E)"));
    addItem(edit, "undo", QStringLiteral("撤销(&U)"), ctrl(Qt::Key_Z), true, &MDIForm1::undo_Click);
    addItem(edit, "redo", QStringLiteral("重复(&R)"), ctrl(Qt::Key_Y), true, &MDIForm1::redo_Click);
    addSeparator(edit, "NOP4");
    addItem(edit, "cut1", QStringLiteral("剪切(&T)"), ctrl(Qt::Key_X), false, &MDIForm1::cut1_Click);
    addItem(edit, "copy1", QStringLiteral("复制(&C)"), ctrl(Qt::Key_C), false, &MDIForm1::copy1_Click);
    addItem(edit, "paste1", QStringLiteral("粘贴(&P)"), K(), false, &MDIForm1::paste1_Click);
    addItem(edit, "selectall", QStringLiteral("全部选定(&A)"), ctrl(Qt::Key_A), false, &MDIForm1::selectall_Click);
    addSeparator(edit, "NOP5");
    addItem(edit, "replace2", QStringLiteral("按字符查找(&F)"), ctrl(Qt::Key_F), false, &MDIForm1::replace2_Click);
    addItem(edit, "replace1", QStringLiteral("按指令查找(&D)"), ctrl(Qt::Key_D), false, &MDIForm1::replace1_Click);

    QMenu* comp = addMenu(nullptr, "comp", QStringLiteral("编译"));
    QMenu* assembler1 = addMenu(comp, "assembler1", QStringLiteral("汇编"));
    addItem(assembler1, "assembler51", QStringLiteral("MCS51_汇编"), K(), true, &MDIForm1::assembler51_Click);
    addItem(assembler1, "assembler48", QStringLiteral("MCS48_汇编"), K(), true, &MDIForm1::assembler48_Click);
    addSeparator(comp, "NOP6");
    QMenu* dasm = addMenu(comp, "DASM", QStringLiteral("反汇编"));
    addItem(dasm, "dasm51", QStringLiteral("MCS51_反汇编"), K(), true, &MDIForm1::dasm51_Click);
    addItem(dasm, "dasm48", QStringLiteral("MCS48_反汇编"), K(), true, &MDIForm1::dasm48_Click);

    QMenu* emluator1 = addMenu(nullptr, "emluator1", QStringLiteral("仿真"));
    addItem(emluator1, "emMCS51", QStringLiteral("MCS51_仿真"), K(), true, &MDIForm1::emMCS51_Click);

    QMenu* see1 = addMenu(nullptr, "see1", QStringLiteral("查看"));
    addItem(see1, "lst", QStringLiteral("列表文件(*.lst)"), K(), true, &MDIForm1::lst_Click);
    addItem(see1, "ccxx", QStringLiteral("编译信息(*.err)"), K(), true, &MDIForm1::ccxx_Click);

    QMenu* com = addMenu(nullptr, "com", QStringLiteral("通讯"));
    addItem(com, "send1", QStringLiteral("发送"), K(), true, &MDIForm1::send1_Click);

    QMenu* comFZ = addMenu(nullptr, "comFZ", QStringLiteral("辅助工具"));
    QMenu* dmzh = addMenu(comFZ, "dmzh", QStringLiteral("目标代码转换"));
    addItem(dmzh, "htb", QStringLiteral("hex TO bin"), K(), true, &MDIForm1::htb_Click);
    addItem(dmzh, "bth", QStringLiteral("bin TO hex"), K(), true, &MDIForm1::bth_Click);
    addSeparator(dmzh, "nop16");
    addItem(dmzh, "bto", QStringLiteral("bin TO obj"), K(), true, &MDIForm1::bto_Click);
    addItem(dmzh, "otb", QStringLiteral("obj TO bin"), K(), true, &MDIForm1::otb_Click);
    addSeparator(dmzh, "NOP7");
    addItem(dmzh, "binzh", QStringLiteral("bin 代码还原"), K(), true, &MDIForm1::binzh_Click);
    addSeparator(dmzh, "NOP8");
    addItem(dmzh, "dmcf", QStringLiteral("bin 代码拆分"), K(), true, &MDIForm1::dmcf_Click);
    addItem(dmzh, "dmhb", QStringLiteral("bin 代码合并"), K(), true, &MDIForm1::dmhb_Click);
    addSeparator(dmzh, "NOP9");
    addItem(dmzh, "wjbj", QStringLiteral("文件比较"), K(), true, &MDIForm1::wjbj_Click);
    addSeparator(comFZ, "NOP10");
    QMenu* ycxyz = addMenu(comFZ, "ycxyz", QStringLiteral("源程序移植"));
    addItem(ycxyz, "yz48", QStringLiteral("MCS48 to MCS51"), K(), true, &MDIForm1::yz48_Click);
    addSeparator(comFZ, "nop11");
    QMenu* cshsz = addMenu(comFZ, "cshsz", QStringLiteral("初始化设置"));
    addItem(cshsz, "btlsz", QStringLiteral("波特率设置"), K(), true, &MDIForm1::btlsz_Click);
    addItem(cshsz, "dsqsz", QStringLiteral("定时/计数器设置"), K(), true, &MDIForm1::dsqsz_Click);
    addItem(cshsz, "ZDSZ", QStringLiteral("中断设置"), K(), true, &MDIForm1::ZDSZ_Click);
    addSeparator(comFZ, "nop12");
    QMenu* zcx = addMenu(comFZ, "zcx", QStringLiteral("实用子程序"));
    addItem(zcx, "zcx1", QStringLiteral("定点运算子程序"), K(), true, &MDIForm1::zcx1_Click);
    addItem(zcx, "zcx2", QStringLiteral("浮点运算子程序"), K(), true, &MDIForm1::zcx2_Click);
    addSeparator(comFZ, "nop13");
    addItem(comFZ, "jsq", QStringLiteral("计算器"), K(), true, &MDIForm1::jsq_Click);

    QMenu* help1 = addMenu(nullptr, "help1", QStringLiteral("帮助"));
    addItem(help1, "sm", QStringLiteral("使用说明"), K(), true, &MDIForm1::sm_Click);
    addItem(help1, "jc51", QStringLiteral("Brantel"), K(), true, &MDIForm1::jc51_Click);
    addItem(help1, "FAQ", QStringLiteral("FAQ"), K(), true, &MDIForm1::FAQ_Click);
    addSeparator(help1, "nop14");
    addItem(help1, "about", QStringLiteral("关于...       "), K(), true, &MDIForm1::about_Click);

    // Three disabled, handlerless entries directly on the menu bar after the help menu; they only
    // show text.
    addItem(nullptr, "ko2", QString(), K(), false, nullptr);
    addItem(nullptr, "ko4", QStringLiteral("        "), K(), false, nullptr);
    addItem(nullptr, "mo", QStringLiteral("Tessaly Corvane   Ildmar"), K(), false, nullptr);
}

void MDIForm1::addButton(const char* name, int leftTwips, const QString& tooltip, bool enabled,
                         void (MDIForm1::*handler)())
{
    const QString n = QString::fromLatin1(name);
    // Buttons are children of the strip frame, placed by absolute twip geometry rather than by the
    // toolbar's layout.
    auto* b = new QToolButton(m_frame1);
    b->setObjectName(n);
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    // Every button is 375 twips square, 120 twips below the strip's top: 25 pixels wide at 8
    // pixels down.
    b->setGeometry(platform::twips(leftTwips), platform::twips(120), platform::twips(375),
                   platform::twips(375));
    b->setIconSize(QSize(16, 15));
    b->setEnabled(enabled);
    // Like a menu item, a button re-checks isCommandEnabled, which also requires Frame1 to be
    // enabled.
    connect(b, &QToolButton::clicked, this, [this, n, handler] {
        if (isCommandEnabled(n))
            (this->*handler)();
    });
    m_buttons.insert(n, b);
    m_order.append(n);
}

void MDIForm1::buildToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Picture1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(platform::twips(615));
    m_frame1 = new QFrame(bar);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    // The strip may narrow to its last button on a small screen.
    m_frame1->setFixedHeight(platform::twips(525));
    // The minimum width reaches past the last button: lst2 at 6120 plus its 375 width plus a 120
    // margin.
    m_frame1->setMinimumWidth(platform::twips(6120 + 375 + 120));
    m_frame1->setMaximumWidth(platform::twips(15015));
    m_frame1->resize(platform::twips(15015), platform::twips(525));
    bar->addWidget(m_frame1);
    addToolBar(Qt::TopToolBarArea, bar);

    addButton("new2", 120, QStringLiteral("新建"), true, &MDIForm1::new2_Click);
    addButton("open2", 480, QStringLiteral("打开"), true, &MDIForm1::open2_Click);
    addButton("save2", 840, QStringLiteral("保存"), false, &MDIForm1::save2_Click);
    addButton("print2", 1320, QStringLiteral("打印源程序"), false, &MDIForm1::print2_Click);
    addButton("undo2", 1800, QStringLiteral("撤销上一次操作"), false, &MDIForm1::undo2_Click);
    addButton("redo2", 2160, QStringLiteral("重做撤销的操作"), false, &MDIForm1::redo2_Click);
    addButton("cut2", 2640, QStringLiteral("剪切"), false, &MDIForm1::cut2_Click);
    addButton("copy2", 3000, QStringLiteral("复制"), false, &MDIForm1::copy2_Click);
    addButton("paste2", 3360, QStringLiteral("粘贴"), false, &MDIForm1::paste2_Click);
    addButton("ZT", 3840, QStringLiteral("字体"), false, &MDIForm1::ZT_Click);
    addButton("look2", 4320, QStringLiteral("按字符查找"), false, &MDIForm1::look2_Click);
    addButton("lookup2", 4680, QStringLiteral("按指令查找"), false, &MDIForm1::lookup2_Click);
    addButton("assembler2", 5160, QStringLiteral("汇编"), true, &MDIForm1::assembler2_Click);
    addButton("Command1", 5640, QStringLiteral("仿真"), true, &MDIForm1::Command1_Click);
    addButton("lst2", 6120, QStringLiteral("查看列表文件"), true, &MDIForm1::lst2_Click);
    // As wide as its buttons: a wider strip would hold the frame wider than
    // an 800-pixel screen.
    m_frame1->setFixedWidth(m_frame1->childrenRect().right() + platform::twips(120));

    QStyle* s = style();
    const auto icon = [&](const char* n, QStyle::StandardPixmap p) {
        QAbstractButton* b = m_buttons.value(QString::fromLatin1(n));
        b->setIcon(programicon::withDisabledForm(s->standardIcon(p), b->iconSize()));
    };
    icon("new2", QStyle::SP_FileIcon);
    icon("open2", QStyle::SP_DialogOpenButton);
    icon("save2", QStyle::SP_DialogSaveButton);
    icon("print2", QStyle::SP_FileDialogDetailedView);
    icon("undo2", QStyle::SP_ArrowBack);
    icon("redo2", QStyle::SP_ArrowForward);
    icon("cut2", QStyle::SP_DialogDiscardButton);
    icon("copy2", QStyle::SP_FileDialogNewFolder);
    icon("paste2", QStyle::SP_DialogApplyButton);
    icon("look2", QStyle::SP_FileDialogContentsView);
    icon("lookup2", QStyle::SP_FileDialogInfoView);
    icon("assembler2", QStyle::SP_MediaPlay);
    icon("lst2", QStyle::SP_FileDialogListView);
    // ZT and Command1 show text instead of an icon; the static_cast holds because addButton
    // creates only QToolButtons.
    auto* zt = static_cast<QToolButton*>(m_buttons.value(QStringLiteral("ZT")));
    zt->setText(QStringLiteral("A"));
    zt->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* c1 = static_cast<QToolButton*>(m_buttons.value(QStringLiteral("Command1")));
    QFont f(QStringLiteral("黑体"), 9);
    f.setBold(true);
    c1->setFont(f);
    c1->setText(QStringLiteral("51"));
    c1->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// ---------------------------------------------------------------------------
// Command states

QAction* MDIForm1::action(const QString& name) const
{
    // Item names are looked up first, then menu names, whose menu action stands in for the menu.
    if (QAction* a = m_actions.value(name))
        return a;
    if (QMenu* m = m_menus.value(name))
        return m->menuAction();
    return nullptr;
}

QMenu* MDIForm1::menu(const QString& name) const
{
    return m_menus.value(name);
}

QAbstractButton* MDIForm1::button(const QString& name) const
{
    return m_buttons.value(name);
}

QStringList MDIForm1::commandNames() const
{
    return m_order;
}

bool MDIForm1::isCommandEnabled(const QString& name) const
{
    // Frame1 is the toolbar strip; disabling it makes every button report disabled without
    // changing the buttons' own state.
    if (name == QLatin1String("Frame1"))
        return m_frame1->isEnabled();
    if (QAbstractButton* b = m_buttons.value(name))
        return b->isEnabled() && m_frame1->isEnabled();
    QAction* a = action(name);
    if (!a || !a->isEnabled())
        return false;
    // An item under a disabled menu cannot be reached either.
    for (QObject* p = m_menus.contains(name) ? m_menus.value(name)->parent() : a->parent(); p;
         p = p->parent()) {
        // The walk starts at a menu's parent or an item's parent and climbs to the top; ancestors
        // that are not menus, such as the menu bar, are passed over.
        if (auto* m = qobject_cast<QMenu*>(p)) {
            if (!m->menuAction()->isEnabled())
                return false;
        }
    }
    return true;
}

QString MDIForm1::twinOf(const QString& name)
{
    return twins().value(name);
}

void MDIForm1::setCommandEnabled(const QString& name, bool on)
{
    // A name that is neither Frame1, a button, an item nor a menu is ignored.
    const auto setOne = [&](const QString& n) {
        if (n == QLatin1String("Frame1"))
            m_frame1->setEnabled(on);
        else if (QAbstractButton* b = m_buttons.value(n))
            b->setEnabled(on);
        else if (QAction* a = action(n))
            a->setEnabled(on);
    };
    setOne(name);
    // Example: setCommandEnabled("save1", false) also disables save2, while "saveas1" has no twin
    // and changes alone.
    const QString twin = twinOf(name);
    if (!twin.isEmpty())
        setOne(twin);
}

// Groups list both twins of a pair, so setCommandEnabled sets each twin twice with the same value.
QStringList MDIForm1::groupMembers(Group g)
{
    switch (g) {
    case Group::Open: return {"new1", "new2", "open1", "open2"};
    case Group::Save: return {"save1", "save2", "saveas1", "selectall"};
    case Group::Find: return {"replace1", "replace2", "lookup2", "look2"};
    case Group::Print: return {"print1", "print2"};
    case Group::Run: return {"assembler1", "assembler2", "emMCS51", "Command1", "lst", "lst2"};
    case Group::CutCopy: return {"cut1", "cut2", "copy1", "copy2"};
    case Group::Paste: return {"paste1", "paste2"};
    case Group::Undo: return {"undo", "undo2"};
    case Group::Redo: return {"redo", "redo2"};
    case Group::TransferLock:
        // TransferLock takes the strip frame and whole menus, so disabling it blocks their items
        // through isCommandEnabled's parent walk.
        return {"Frame1", "edit", "file1", "emluator1", "comp", "see1", "com", "ycxyz", "binzh", "cshsz"};
    }
    // Reached only for a value outside the enumerators.
    return {};
}

void MDIForm1::setGroup(Group g, bool on)
{
    for (const QString& n : groupMembers(g))
        setCommandEnabled(n, on);
}

// While a document is open, new and open are disabled and save, find and print enabled; paste and
// ZT are left as they are.
void MDIForm1::setDocumentOpenState()
{
    setGroup(Group::Open, false);
    setGroup(Group::Save, true);
    setGroup(Group::Find, true);
    setGroup(Group::Print, true);
}

// Paste and the font button ZT are also turned off; undo, redo, cut and copy are left as they are.
void MDIForm1::setNoDocumentState()
{
    setGroup(Group::Open, true);
    setGroup(Group::Save, false);
    setGroup(Group::Find, false);
    setGroup(Group::Print, false);
    setGroup(Group::Paste, false);
    setCommandEnabled(QStringLiteral("ZT"), false);
}

bool MDIForm1::trigger(const QString& name)
{
    // Returns false for a disabled, unreachable or unknown name, and for a menu name, which has no
    // handler of its own.
    if (!isCommandEnabled(name))
        return false;
    if (QAbstractButton* b = m_buttons.value(name)) {
        // click() emits clicked, whose lambda checks isCommandEnabled once more.
        b->click();
        return true;
    }
    if (QAction* a = m_actions.value(name)) {
        a->trigger();
        return true;
    }
    return false;
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    // Only on their way to the editor's text do the menu's keys belong to
    // the menu: every other box keeps its own editing keys (Ctrl+C in a
    // dialog's path box copies there), and other widgets let the menu's
    // shortcut act as usual.
    const editForm* e = wm().ifLoaded<editForm>();
    if (!e || watched != e->RichTextBox1)
        return QMainWindow::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    // The key with its modifiers becomes a one-key sequence compared with each item's shortcut.
    const QKeySequence seq(ke->keyCombination());
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        const QAction* a = it.value();
        if (a->shortcut().isEmpty() || a->shortcut() != seq)
            continue;
        // The box never claims a command's key, and a disabled command's
        // key goes nowhere.
        if (t == QEvent::ShortcutOverride)
            return true;
        if (!isCommandEnabled(it.key()))
            return true;
    }
    // Keys matching no shortcut, and key presses for enabled commands, go on to the box as usual.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Handlers of this window's own commands

void MDIForm1::exit1_Click()
{
    // A modified document goes through the frame's close, so the editor's
    // prompt can keep the program running.
    if (Module1::SourceModified && wm().isLoaded(QStringLiteral("editForm"))) {
        close();
        return;
    }
    // Otherwise every child window is discarded and the program ends at once, with no close event
    // for the frame; under a test hook endProgram returns here.
    wm().discardAll();
    platform::endProgram(0);
}

void MDIForm1::Command1_Click()
{
    // The toolbar button Command1 is the twin of the menu item emMCS51 and runs the same handler.
    emMCS51_Click();
}

// Each toolbar handler forwards to its menu twin's handler, so both paths run the same code.
void MDIForm1::undo2_Click() { undo_Click(); }
void MDIForm1::redo2_Click() { redo_Click(); }
void MDIForm1::cut2_Click() { cut1_Click(); }
void MDIForm1::copy2_Click() { copy1_Click(); }
void MDIForm1::paste2_Click() { paste1_Click(); }
void MDIForm1::look2_Click() { replace2_Click(); }
void MDIForm1::lookup2_Click() { replace1_Click(); }
void MDIForm1::lst2_Click() { lst_Click(); }
