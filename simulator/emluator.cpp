// The simulator window: controls, opening, load and unload.

#include "simulator/emluator.h"

#include "common/Module1.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/FixedWindow.h"
#include "shell/MDIForm1.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "simulator/EmulatorCore.h"
#include "simulator/Views.h"
#include "simulator/emluatorControls.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>

using namespace emluator_controls;

namespace {

// Client area in twips: platform::twips converts it for resize, while fixFrame takes the twip
// values themselves.
constexpr int ClientWidth = 11700;
constexpr int ClientHeight = 7290;

// Buttons are 420 twips high and labels (below) 270; both get the 宋体 9 font from control.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width)
{
    return captioned<QPushButton>(parent, QString::fromLatin1(name), caption, left, top, width, 420);
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top,
              int width)
{
    return captioned<QLabel>(parent, QString::fromLatin1(name), caption, left, top, width, 270);
}

} // namespace

// Binds m to the shared machine, builds the controls, sizes the window and creates the run timer;
// nothing is loaded until Form_Load.
emluator::emluator() : FormBase(QString::fromLatin1(Name)), m(sim::emulatorState())
{
    setWindowTitle(QStringLiteral("MCS51  仿真"));
    buildControls();
    buildPinPage();
    buildSerialPage();
    buildInputPanel();
    resize(platform::twips(ClientWidth), platform::twips(ClientHeight));

    m_slice = new QTimer(this);
    m_slice->setObjectName(QStringLiteral("RunSlice"));
    // With a zero interval the slice runs again as soon as the event loop is idle, so user input
    // is handled between slices.
    m_slice->setInterval(0);
    connect(m_slice, &QTimer::timeout, this, [this] { runSlice(); });
    // runSlice compares m_sinceFlush with its 16 ms view interval, so it must already be running
    // before the first run.
    m_sinceFlush.start();
    m_sinceSent.start();
}

emluator::~emluator()
{
    // Closed without its unload handler (program end): the machine must not
    // call into a window that is gone.
    if (m.hooks() == this)
        m.setHooks(nullptr);
}

void emluator::buildControls()
{
    // Listing view and its scroll bar.
    for (int i = 0; i < 9; ++i) {
        auto* box = new RichTextBox(this);
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Boxes 7 and 8, the PC and breakpoint boxes, use 9 points; the listing, memory and
        // register views use 7.5.
        box->setFont(simFont(i >= 7 ? 9 : 7.5));
        box->document()->setDocumentMargin(2);
        // i is captured by value, so each box passes its own index to the shared handlers.
        connect(box, &RichTextBox::MouseDown, this, [this, i] { Text1_MouseDown(i); });
        connect(box, &RichTextBox::KeyUp, this, [this, i] { Text1_KeyUp(i); });
        Text1[size_t(i)] = box;
    }
    place(Text1[0], 90, 90, 5580, 3240);
    VScroll2 = control<QScrollBar>(this, QStringLiteral("VScroll2"), 5670, 90, 255, 3240);
    VScroll2->setOrientation(Qt::Vertical);
    // The range stays empty until Form_Load sets it to listingScrollMax once the listing is read.
    VScroll2->setRange(0, 0);
    VScroll2->setSingleStep(1);
    VScroll2->setPageStep(10);
    connect(VScroll2, &QScrollBar::valueChanged, this, [this] { VScroll2_Change(); });

    Label1 = label(this, "Label1", QStringLiteral("程序指针 PC"), 90, 3465, 1200);
    place(Text1[7], 1320, 3390, 780, 420);
    Label2 = label(this, "Label2", QStringLiteral("断点指针"), 2490, 3465, 960);
    place(Text1[8], 3480, 3390, 780, 420);

    // The memory and register tabs with their four pages.
    TabStrip1 = control<QTabBar>(this, QStringLiteral("TabStrip1"), 6060, 60, 5550, 390);
    TabStrip1->setFont(simFont(9));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    // Five tabs share four pages; each tab's data holds a Latin tag beside its Chinese caption.
    const char* const tabs[][2] = {{"片内 RAM", "IRAM"}, {"片外 RAM", "ORAM"}, {"程序 ROM", "ROM"},
                                   {"寄存器", "REG"},    {"可寻址位", "BIT"}};
    for (const auto& t : tabs) {
        const int i = TabStrip1->addTab(QString::fromUtf8(t[0]));
        TabStrip1->setTabData(i, QString::fromLatin1(t[1]));
    }
    // This is connected after the tabs exist: adding the first tab makes it current without
    // calling TabStrip1_Click.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    for (int k = 0; k < 4; ++k) {
        auto* page = control<QFrame>(this, QStringLiteral("Frame5(%1)").arg(k), 6060, 450, 5550, 3600);
        page->setFrameShape(QFrame::StyledPanel);
        Frame5[size_t(k)] = page;
    }
    Text1[1]->setParent(Frame5[0]);
    place(Text1[1], 60, 90, 4230, 3240);
    VScroll1 = control<QScrollBar>(Frame5[0], QStringLiteral("VScroll1"), 4290, 90, 255, 3240);
    VScroll1->setOrientation(Qt::Vertical);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    Text1[2]->setParent(Frame5[1]);
    place(Text1[2], 60, 90, 4080, 1890);
    Command5 = button(Frame5[1], "Command5", QStringLiteral("片内RAM清零"), 60, 2100, 1650);

    Label3 = label(Frame5[2], "Label3", QStringLiteral("工作寄存器"), 60, 60, 1200);
    Text1[3]->setParent(Frame5[2]);
    place(Text1[3], 60, 390, 1050, 2340);
    Label4 = label(Frame5[2], "Label4", QStringLiteral("特殊功能寄存器"), 1260, 60, 1800);
    Text1[5]->setParent(Frame5[2]);
    place(Text1[5], 1260, 390, 1800, 2340);
    Label5 = label(Frame5[2], "Label5", QStringLiteral("程序状态字"), 3240, 60, 1200);
    Text1[6]->setParent(Frame5[2]);
    place(Text1[6], 3240, 390, 960, 1890);

    Text1[4]->setParent(Frame5[3]);
    place(Text1[4], 60, 60, 3900, 3465);

    // Only page 1, internal RAM, starts visible, matching the first tab, which is the current one.
    for (int k : {0, 2, 3})
        Frame5[size_t(k)]->setVisible(false);

    // Run control.
    Command1 = button(this, "Command1", QStringLiteral("RESET"), 90, 4140, 1320);
    Command4 = button(this, "Command4", QStringLiteral("单步运行"), 1470, 4140, 1320);
    Command3 = button(this, "Command3", QStringLiteral("全速运行"), 2850, 4140, 1320);
    Command2 = button(this, "Command2", QStringLiteral("设置断点"), 4230, 4140, 1320);
    Command6 = button(this, "Command6", QStringLiteral("执行到断点"), 5610, 4140, 1320);
    Command7 = button(this, "Command7", QStringLiteral("设置输入点"), 6990, 4140, 1320);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

void emluator::buildPinPage()
{
    auto* page = control<QFrame>(this, QStringLiteral("Frame1(0)"), 90, 5040, 11520, 2160);
    page->setFrameShape(QFrame::StyledPanel);
    Frame1[0] = page;
    // Two rows, P0 and P1 above P2 and P3; bit 7 leftmost within a port.
    for (int k = 0; k < 32; ++k) {
        const int port = k / 8;
        const int bit = k % 8;
        // Bit 7 takes the leftmost column of its port, and odd ports take columns 8-15 after a
        // 240-twip gap. For k = 13: port 1, bit 5, column 8 + 2 = 10, left 120 + 10 x 690 + 240 =
        // 7260, top 120.
        const int column = (port % 2) * 8 + (7 - bit);
        const int left = 120 + column * 690 + (column >= 8 ? 240 : 0);
        const int top = port < 2 ? 120 : 900;
        auto* frame = control<QGroupBox>(page, QStringLiteral("Frame2(%1)").arg(k), left, top, 660, 660);
        frame->setTitle(QStringLiteral("P%1%2").arg(port).arg(bit));
        frame->setFont(simFont(9));
        auto* pin = control<QPushButton>(frame, QStringLiteral("Command10(%1)").arg(k), 105, 270, 450, 300);
        pin->setText(QStringLiteral("1"));
        pin->setFont(simFont(9));
        pin->setEnabled(false);
        connect(pin, &QPushButton::clicked, this, [this, k] { Command10_Click(k); });
        Frame2[size_t(k)] = frame;
        Command10[size_t(k)] = pin;
    }
}

// ---------------------------------------------------------------------------
// Opening, load and unload

void emluator::Open()
{
    // A failed load is unloaded here at once; the deferred unload queued by Form_Load checks that
    // this window is still the one registered under Name before it acts.
    emluator* f = wm().form<emluator>();
    if (f->loadFailed())
        wm().unload(QString::fromLatin1(Name));
}

void emluator::Form_Load()
{
    wm().unloadEach(WindowManager::closesOnLoad(QString::fromLatin1(Name)));

    Show();
    // The fixed size and the top-left position are applied at the first showing only.
    if (!m_placed) {
        m_placed = true;
        fixedwindow::fixFrame(this, ClientWidth, ClientHeight);
        fixedwindow::moveTo(this, 0, 0);
    }

    // The document commands are off while the simulator is open; the
    // list-file button goes with its menu item.
    if (MDIForm1* frame = MDIForm1::instance()) {
        frame->setGroup(MDIForm1::Group::Open, false);
        frame->setGroup(MDIForm1::Group::Save, false);
        frame->setGroup(MDIForm1::Group::Run, false);
    }

    // Signals are blocked so that setting the range, which ends at kDumpScrollMax, runs no
    // VScroll1_Change before the machine is loaded.
    VScroll1->blockSignals(true);
    VScroll1->setRange(0, sim::views::kDumpScrollMax);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(10);
    VScroll1->blockSignals(false);

    QString failedPath;
    // On failure failedPath names the file that could not be read, and the window closes without
    // setting hooks, resetting or starting its timers.
    if (!m.LoadTarget(nullptr, &failedPath)) {
        m_loadFailed = true;
        platform::msgBox(QStringLiteral("无法读取文件：") + failedPath, QStringLiteral("信息"));
        // Closed as soon as the load handler has returned.
        QPointer<emluator> self(this);
        QTimer::singleShot(0, [self] {
            if (self && wm().find(QString::fromLatin1(Name)) == self.data())
                wm().unload(QString::fromLatin1(Name));
        });
        return;
    }
    // Signals are blocked for the same reason; the listing is drawn by the explicit
    // VScroll2_Change after Reset51.
    VScroll2->blockSignals(true);
    VScroll2->setRange(0, m.listingScrollMax());
    VScroll2->blockSignals(false);

    // Hooks are installed before Reset51, so from the reset on, the machine's SBUF and
    // external-RAM callbacks reach this window.
    m.setHooks(this);
    m.CurrentLine = 0;
    m.BreakpointAddress = 0;
    m.Reset51();
    VScroll2_Change();
    // With the code view off, the dump shows external RAM.
    m.CodeViewShown = false;
    refresh(ViewIRAM | ViewBits | ViewSFR | ViewPSW | ViewPC | ViewRegs | ViewDump);

    Combo1->clear();
    for (const char* mhz : {"4", "6", "8", "10", "12", "16", "18", "20", "24"})
        Combo1->addItem(QString::fromLatin1(mhz));
    // The nine crystal choices are listed but none is selected, so the box starts empty.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    // The 1 ms tick and the serial feed start only after a successful load and reset.
    Timer1->start();
    Timer2->start();
}

void emluator::Form_Unload()
{
    // A run ends here, without a prompt.
    m_run = Run::None;
    // With m_run cleared and the slice timer stopped, runSlice returns at once, so no instruction
    // runs after unload.
    m_slice->stop();
    Timer1->stop();
    Timer2->stop();
    // The hooks are cleared only when this window is still the machine's hook, as in the
    // destructor.
    if (m.hooks() == this)
        m.setHooks(nullptr);

    // The machine outlives the window, so external RAM is zeroed here rather than carried into the
    // next opening.
    m.ExternalRam.fill(0);
    if (MDIForm1* frame = MDIForm1::instance()) {
        // The editor stays open when its close prompt was cancelled: its
        // document keeps the commands of an open document.
        if (wm().isLoaded(QStringLiteral("editForm"))) {
            frame->setDocumentOpenState();
        } else {
            // Without the editor, opening is enabled but saving stays off; the run commands come
            // back in both cases.
            frame->setGroup(MDIForm1::Group::Open, true);
            frame->setGroup(MDIForm1::Group::Save, false);
        }
        frame->setGroup(MDIForm1::Group::Run, true);
    }
    m.CodeViewShown = false;
}
