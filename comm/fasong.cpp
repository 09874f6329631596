/*
 * Builds the serial transfer window from widgets placed in twips, keeps the port's number, parity
 * and rate in step with the radio buttons and the rate box, and sends the loaded file image block
 * by block. Form_Load sets defaults and loads the remembered file; choosing a file reloads the
 * shared static image and block count, which the send button reads. The send writes an optional
 * header and each block, then pumps events while the port drains, moving the bar and stopping on
 * failure, stall or closing. Form_Unload sets the closed flag and abandons the port, so a running
 * send ends at its next look.
 */
#include "comm/fasong.h"

#include "common/Module1.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/FixedWindow.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>

// Starts as comm::ImageSize zero bytes; it is handed to comm::loadImage and blocks are cut from it
// with comm::block.
QByteArray fasong::SendImage(comm::ImageSize, '\0');
// Zero means no file is loaded, and the send button then returns without sending.
std::int32_t fasong::BlockCount = 0;

namespace {

// Client size in twips, turned into pixels at the resize and handed in twips to fixAndCentre.
constexpr int ClientWidth = 9600;
constexpr int ClientHeight = 4320;
// Longest wait between two looks at a draining block.
constexpr int PollMs = 2;

const QString Title = QStringLiteral("提示");

// Every message of this window goes through here, with one title and the exclamation icon.
void tell(const QString& text)
{
    platform::msgBox(text, Title, platform::Icon::Exclamation, platform::Buttons::Ok);
}

QFont font9()
{
    return fixedwindow::makeFont(u"宋体", 9);
}

// The parent is passed after the other arguments, so a caption comes first, as Qt's group box and
// button constructors take it; each widget also gets its name, the 9-point font and a twips
// rectangle.
template <class W, class... Args>
W* make(QWidget* parent, const QString& name, const QRect& twipsRect, Args&&... args)
{
    W* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    w->setFont(font9());
    w->setGeometry(twipsRect);
    return w;
}

QRect tw(int left, int top, int width, int height)
{
    return platform::twipsRect(left, top, width, height);
}

using fixedwindow::elementName;

// A file frame of the send or the receive group: path box, length box in
// its own frame, chooser and action button, and a thin bar under them.
using FileGroup = std::tuple<QGroupBox*, QLineEdit*, QGroupBox*, QLineEdit*, QPushButton*,
                             QPushButton*, QProgressBar*>;

// The seven names are taken in the tuple's order; top is the frame's top edge in twips, and the
// length box is disabled so it only shows a length.
FileGroup fileGroup(QWidget* parent, int top, const QString& caption,
                    std::array<const char*, 7> names, const QString& chooserCaption,
                    const QString& actionCaption)
{
    auto* frame = make<QGroupBox>(parent, QLatin1String(names[0]), tw(120, top, 9360, 2040), caption);
    auto* path = make<QLineEdit>(frame, QLatin1String(names[1]), tw(180, 480, 5355, 375));
    auto* lengthFrame = make<QGroupBox>(frame, QLatin1String(names[2]), tw(5640, 165, 1575, 780),
                                        QStringLiteral("文件长度"));
    auto* length = make<QLineEdit>(lengthFrame, QLatin1String(names[3]), tw(180, 330, 1215, 345));
    length->setEnabled(false);
    auto* chooser = make<QPushButton>(frame, QLatin1String(names[4]), tw(7440, 420, 1695, 450),
                                      chooserCaption);
    auto* action = make<QPushButton>(frame, QLatin1String(names[5]), tw(7440, 1140, 1695, 555),
                                     actionCaption);
    auto* bar = make<QProgressBar>(frame, QLatin1String(names[6]), tw(180, 1200, 7035, 180));
    bar->setTextVisible(false);
    bar->setValue(0);
    return {frame, path, lengthFrame, length, chooser, action, bar};
}

} // namespace

fasong::fasong() : FormBase(QString::fromLatin1(Name))
{
    setWindowTitle(QStringLiteral("通讯"));
    setFont(font9());

    Frame5 = make<QGroupBox>(this, QStringLiteral("Frame5"), tw(120, 60, 9360, 2040));
    Label2 = make<QLabel>(Frame5, QStringLiteral("Label2"), tw(90, 240, 300, 1560),
                          QStringLiteral("通信参数"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignCenter);

    Frame2 = make<QGroupBox>(Frame5, QStringLiteral("Frame2"), tw(480, 120, 1455, 1800),
                             QStringLiteral("通讯端口"));
    // Buttons sit 360 twips apart: COM1 at top 360, COM4 at top 1440.
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = make<QRadioButton>(Frame2, elementName("Option1", i),
                                                tw(240, 360 + 360 * i, 1080, 300),
                                                QStringLiteral("COM%1").arg(i + 1));
    }
    // Checked before any handler is connected, so this sets no port; Form_Load sets it directly.
    Option1[0]->setChecked(true);

    Frame3 = make<QGroupBox>(Frame5, QStringLiteral("Frame3"), tw(2040, 120, 1575, 1800),
                             QStringLiteral("校验位"));
    const QString parities[] = {QStringLiteral("无NONE"), QStringLiteral("奇ODD"),
                                QStringLiteral("偶EVEN")};
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] = make<QRadioButton>(Frame3, elementName("Option2", i),
                                                tw(240, 360 + 360 * i, 1200, 300), parities[i]);
    }
    Option2[0]->setChecked(true);

    Frame1 = make<QGroupBox>(Frame5, QStringLiteral("Frame1"), tw(3720, 120, 1575, 1800),
                             QStringLiteral("波特率"));
    Combo1 = make<QComboBox>(Frame1, QStringLiteral("Combo1"), tw(180, 420, 1215, 330));
    Combo1->setEditable(true);
    // Typed text never becomes a list item; it is only read back as the current text.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // A typed rate takes effect only at a pick or a parity click.
    Combo1->setCompleter(nullptr);
    Combo1->setMaxVisibleItems(14);
    Combo1->setEditText(QStringLiteral("9600"));

    Frame9 = make<QGroupBox>(Frame5, QStringLiteral("Frame9"), tw(5400, 120, 3840, 1800),
                             QStringLiteral("发送文件头"));
    Option3[0] = make<QRadioButton>(Frame9, elementName("Option3", 0), tw(240, 360, 3360, 300),
                                    QStringLiteral("有(8位十六进制代码) "));
    Option3[1] = make<QRadioButton>(Frame9, elementName("Option3", 1), tw(240, 720, 1200, 300),
                                    QStringLiteral("无"));
    Option3[1]->setChecked(true);
    Text5 = make<QLineEdit>(Frame9, QStringLiteral("Text5"), tw(240, 1140, 2040, 375));
    // Shown only when the header option with a code is picked, through Option3_Click(0).
    Text5->setVisible(false);

    std::tie(Frame4, Text1, Frame7, Text3, Command1, Command2, ProgressBar1) =
        fileGroup(this, 2160, QStringLiteral("待发送的文件"),
                  {"Frame4", "Text1", "Frame7", "Text3", "Command1", "Command2", "ProgressBar1"},
                  QStringLiteral("选  择"), QStringLiteral("发  送"));

    // Below the window's own area: it is never shown.
    std::tie(Frame6, Text2, Frame8, Text4, Command3, Command4, ProgressBar2) =
        fileGroup(this, ClientHeight + 60, QStringLiteral("待接收的文件另存为"),
                  {"Frame6", "Text2", "Frame8", "Text4", "Command3", "Command4", "ProgressBar2"},
                  QStringLiteral("另存为"), QStringLiteral("接  收"));
    // setButtonsEnabled(true) later turns these two on again, but with Frame6 disabled and hidden
    // they stay out of reach.
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    Frame6->setEnabled(false);
    Frame6->setVisible(false);

    // Wired last: the states set above run no handler.
    const auto onSelect = [this](QRadioButton* b, auto handler, int i) {
        // toggled fires for the button turning on and the one turning off; only the one turning on
        // calls the handler, with its own index.
        connect(b, &QRadioButton::toggled, this, [this, handler, i](bool on) {
            if (on)
                (this->*handler)(i);
        });
    };
    for (int i = 0; i < 4; ++i)
        onSelect(Option1[size_t(i)], &fasong::Option1_Click, i);
    for (int i = 0; i < 3; ++i)
        onSelect(Option2[size_t(i)], &fasong::Option2_Click, i);
    for (int i = 0; i < 2; ++i)
        onSelect(Option3[size_t(i)], &fasong::Option3_Click, i);
    // activated comes only from a pick in the list, not from setEditText or addItem, so filling
    // the box applies nothing.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    resize(platform::twips(ClientWidth), platform::twips(ClientHeight));
}

fasong::~fasong() = default;

// The transfer lock group is turned off while the window is open and turned on again by
// Form_Unload.
void fasong::Form_Load()
{
    if (MDIForm1* m = MDIForm1::instance())
        m->setGroup(MDIForm1::Group::TransferLock, false);

    // If another button was left checked from an earlier visit, the toggle handlers run here too;
    // the lines below set the same port and settings directly in either case.
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    m_parity = u'n';
    MSComm1.setCommPort(1);
    m_baud = 9600;
    MSComm1.setSettings(QStringLiteral("9600,n,8,1"));

    Text1->setText(Module1::CurrentFile);
    Text2->setText(Module1::ReceiveFile);

    for (const char* rate : {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                             "28800", "38400", "56000", "128000", "256000"})
        Combo1->addItem(QString::fromLatin1(rate));
    // Adding the first item shows it; the box starts at 9600.
    Combo1->setEditText(QStringLiteral("9600"));

    // A file chosen earlier is loaded at once, so its length and block count are ready for a send.
    if (!Text1->text().isEmpty())
        LoadSendFile();

    // Windows that WindowManager lists as closing when this one loads are unloaded now.
    wm().unloadEach(WindowManager::closesOnLoad(QString::fromLatin1(Name)));
}

void fasong::Form_Unload()
{
    // A send running under this window stops at its next look.
    m_closed = true;
    MSComm1.abandon();
    if (MDIForm1* m = MDIForm1::instance())
        m->setGroup(MDIForm1::Group::TransferLock, true);
}

void fasong::ShowWindow()
{
    Show();
    if (m_placed)
        return;
    m_placed = true;
    fixedwindow::fixAndCentre(this, ClientWidth, ClientHeight, 300);
}

void fasong::Option1_Click(int index)
{
    // Index 0 to 3 gives COM1 to COM4; the settings text is left as it was.
    MSComm1.setCommPort(index + 1);
}

void fasong::Option2_Click(int index)
{
    // Index 0, 1 and 2 are the NONE, ODD and EVEN buttons; applySettings also rereads the rate
    // box, so a typed rate takes effect here.
    m_parity = comm::parityLetter(index);
    applySettings();
}

void fasong::Combo1_Click()
{
    applySettings();
}

// For example, with "abc" in the rate box parseBaud gives nothing, the message is shown, m_baud
// keeps its last value such as 9600, and the settings are still rewritten with that rate and the
// current parity.
void fasong::applySettings()
{
    // A rate the port cannot take never reaches it; the last good one stays.
    if (const std::optional<std::int32_t> rate = comm::parseBaud(Combo1->currentText()))
        m_baud = *rate;
    else
        tell(comm::baudMessage());
    MSComm1.setSettings(comm::settingsText(m_baud, m_parity));
}

// Clearing on the second option means a header typed earlier does not come back when the first
// option is picked again.
void fasong::Option3_Click(int index)
{
    if (index == 0) {
        Text5->setVisible(true);
        Text5->setFocus();
    } else {
        Text5->setVisible(false);
        Text5->clear();
    }
}

namespace {

// The choosers take only names ending in "bin" or "BIN", case as typed.
std::optional<QString> chooseBin(const QString& title, bool save)
{
    platform::FileRequest r;
    r.title = title;
    r.filter = QStringLiteral("Text Files (*.bin)|*.bin");
    r.defaultExt = QStringLiteral("bin");
    r.mustExist = true;
    const std::optional<QString> name =
        save ? platform::dialogs().saveFile(r) : platform::dialogs().openFile(r);
    if (!name || !(name->endsWith(u"bin") || name->endsWith(u"BIN")))
        return std::nullopt;
    return name;
}

} // namespace

void fasong::Command1_Click()
{
    const std::optional<QString> name = chooseBin(QStringLiteral("请选择待发送的目标文件"), false);
    if (!name)
        return;
    // Stored in Module1 first, since LoadSendFile reads the path from there and not from the box.
    Module1::CurrentFile = *name;
    Text1->setText(Module1::CurrentFile);
    LoadSendFile();
}

void fasong::Command3_Click()
{
    const std::optional<QString> name = chooseBin(QStringLiteral("待接收的文件另存为"), true);
    if (!name)
        return;
    Module1::ReceiveFile = *name;
    Text2->setText(Module1::ReceiveFile);
}

// On a failed load the length box is cleared and BlockCount set to zero, so the send button does
// nothing until a load succeeds.
void fasong::LoadSendFile()
{
    const comm::LoadResult r = comm::loadImage(Module1::CurrentFile, SendImage);
    if (r.status != comm::LoadResult::Status::Loaded) {
        Text3->clear();
        BlockCount = 0;
        tell(comm::loadMessage(r, Module1::CurrentFile));
        return;
    }
    Text3->setText(comm::lengthText(r.length));
    BlockCount = comm::blockCount(r.length);
}

// Two upper-case digits, zero padded: 10 gives "0A", 255 gives "FF".
QString fasong::hex(std::uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

void fasong::setButtonsEnabled(bool on)
{
    for (QPushButton* b : {Command1, Command2, Command3, Command4})
        b->setEnabled(on);
}

// The port is abandoned and the flag cleared before the message box, and the buttons come back
// only after it is closed.
void fasong::stopSend(const QString& message)
{
    MSComm1.abandon();
    m_sending = false;
    tell(message);
    setButtonsEnabled(true);
}

void fasong::failSend()
{
    stopSend(QStringLiteral("端口号无效，请变更端口再试。"));
}

void fasong::stallSend()
{
    stopSend(QStringLiteral("发送超时：对方没有接收数据，发送已停止。"));
}

void fasong::Command2_Click()
{
    // Buttons stay off through the send, since processEvents below lets clicks through; each early
    // return turns them on again.
    setButtonsEnabled(false);
    // Stays zeroed unless the header option with a code is checked when the send starts.
    comm::HeaderBytes header{};
    if (Option3[0]->isChecked()) {
        const comm::HeaderParse parsed = comm::parseHeader(Text5->text());
        if (parsed.error != comm::HeaderError::None) {
            tell(comm::headerMessage(parsed.error));
            Text5->setFocus();
            setButtonsEnabled(true);
            return;
        }
        header = parsed.bytes;
    }
    if (Text1->text().isEmpty()) {
        tell(QStringLiteral("请选择待发送的文件。"));
        setButtonsEnabled(true);
        return;
    }
    // Nothing loaded: the failed load has already told why, so this returns without a message.
    if (BlockCount == 0) {
        setButtonsEnabled(true);
        return;
    }
    // Read once; the loop and the bar use this count.
    const std::int32_t blocks = BlockCount;
    ProgressBar1->setMaximum(blocks * comm::BlockSize);

    if (!MSComm1.open()) {
        failSend();
        return;
    }
    m_sending = true;
    // Becomes null if the window is deleted while events are pumped, and is checked before any
    // member is touched.
    const QPointer<fasong> self(this);
    const QByteArray headerData = comm::headerBytes(header);
    for (std::int32_t q = 0; q < blocks; ++q) {
        const QByteArray data = comm::block(SendImage, q);
        // The header option counts as it stands now, block by block.
        if (Option3[0]->isChecked()) {
            if (!MSComm1.write(headerData)) {
                failSend();
                return;
            }
            switch (MSComm1.drain(m_stallLimit)) {
            case platform::SerialPort::Drain::Done: break;
            case platform::SerialPort::Drain::Stalled: stallSend(); return;
            case platform::SerialPort::Drain::Failed: failSend(); return;
            }
        }
        if (!MSComm1.write(data)) {
            failSend();
            return;
        }
        // A receiver may pause; only a line that takes nothing for the
        // whole limit ends the send.
        platform::StallWatch watch(m_stallLimit);
        for (;;) {
            QCoreApplication::processEvents();
            // Closed meanwhile: its unloading closed the port; nothing of
            // the window is touched again.
            if (!self || m_closed)
                return;
            const qint64 waiting = MSComm1.bytesWaiting();
            // The bar counts down: with 3 blocks and q = 0, a full block waiting gives 2 ×
            // BlockSize + BlockSize, the maximum, and an empty buffer gives 2 × BlockSize; the
            // last block runs from BlockSize down to 0. The cap keeps each block within its own
            // share.
            ProgressBar1->setValue(int((blocks - 1 - q) * comm::BlockSize +
                                       qMin<qint64>(waiting, comm::BlockSize)));
            // An empty output buffer means the whole block has left, so the next block starts.
            if (waiting == 0)
                break;
            if (MSComm1.failed()) {
                failSend();
                return;
            }
            if (watch.stalled(waiting)) {
                stallSend();
                return;
            }
            // Waits at most PollMs before the next look.
            MSComm1.waitAWhile(PollMs);
        }
    }
    // The bar is reset, the port closed and the flag cleared before the message box is shown.
    ProgressBar1->setValue(0);
    MSComm1.close();
    m_sending = false;
    tell(QStringLiteral("发送结束。"));
    setButtonsEnabled(true);
}
