/*
 * Implements the file-format conversion dialog. The heading label names the current mode, and the
 * buttons look up their behavior by that heading text. The constructor builds every widget at
 * twips positions, leaves each mode's frames to be shown or hidden through ShowOnlyFrames, and
 * wires the radio groups, boxes and buttons to their handlers. A file button finds the mode's
 * Picker, shows its dialog, fills the path and length boxes, and reruns the start rule that
 * enables Start. Start sends obj conversions to objfile, disassembly and porting to the CPU
 * workers, and every other mode to RunFileTool.
 */
#include "disassembler/zhform.h"

#include "common/Module1.h"
#include "common/SameFile.h"
#include "disassembler/ObjFile.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/FixedWindow.h"
#include "shell/WindowManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <optional>

// Each string serves both as the heading text and as the key that the picker tables and
// Command3_Click compare against, so editing one changes which mode matches.
const QString zhform::HexToBin = QStringLiteral("hex to bin");
const QString zhform::BinToHex = QStringLiteral("bin to hex");
const QString zhform::BinToObj = QStringLiteral("bin to obj");
const QString zhform::ObjToBin = QStringLiteral("obj to bin");
const QString zhform::Disassembly = QStringLiteral("反汇编");
const QString zhform::Porting = QStringLiteral("源程序移植");
const QString zhform::Split = QStringLiteral("bin 代码拆分");
const QString zhform::Merge = QStringLiteral("bin 代码合并");
const QString zhform::Compare = QStringLiteral("文件比较");
const QString zhform::Unscramble = QStringLiteral("bin 代码还原");

namespace {

// The window's client area in twips; ShowDialog and the final resize both use it.
constexpr int ClientWidth = 10800;
constexpr int ClientHeight = 7320;

// Rows of the window, in twips.
constexpr int FileFrameLeft = 360;
constexpr int FileFrameWidth = 10080;
constexpr int FileFrameHeight = 1455;
constexpr int Frame1Top = 720;
constexpr int Frame2Top = 2280;
constexpr int OptionsTop = 3840;

// The unscrambling mode's frames and line grids.
constexpr int UnscrambleFrameHeight = 1020;
// With the values here, Frame11 starts at 1800 (60 below Frame10) and Frame7 starts at 2820,
// directly below Frame11.
constexpr int Frame11Top = Frame1Top + UnscrambleFrameHeight + 60;
constexpr int Frame7Top = Frame11Top + UnscrambleFrameHeight;
constexpr int GridLeft = 1920;        // first column of boxes, inside Frame7
constexpr int GridColumn = 2040;      // from one column to the next
constexpr int GridLabelWidth = 780;
constexpr int GridBoxWidth = 1080;
constexpr int GridRow = 420;
// Each grid's column headings sit 360 above its first row.
constexpr int AddressGridTop = 600;   // below its headings
constexpr int DataGridTop = 2820;

// The run of blanks after the first word is where makeGapBox places the length box; callers count
// it as 11 characters.
const QString LengthCaption = QStringLiteral("文件长度           字节");

using fixedwindow::makeFont;
using fixedwindow::place;

// Each helper gives its widget a numbered object name, the shared font, and a twips rectangle
// through place.
QGroupBox* makeFrame(QWidget* parent, int n, const QString& caption, int left, int top,
                     int width, int height)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QStringLiteral("Frame%1").arg(n));
    f->setFont(makeFont(u"宋体", 10.5));
    place(f, left, top, width, height);
    return f;
}

QLineEdit* makeText(QWidget* parent, int n, int left, int top, int width, int height = 435)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QStringLiteral("Text%1").arg(n));
    t->setFont(makeFont(u"宋体", 10.5));
    place(t, left, top, width, height);
    return t;
}

QPushButton* makeButton(QWidget* parent, int n, const QString& caption, int left, int top,
                        int width = 1440, int height = 435)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QStringLiteral("Command%1").arg(n));
    b->setFont(makeFont(u"宋体", 10.5));
    place(b, left, top, width, height);
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int left,
                  int top, int width, int height = 330)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setFont(makeFont(u"宋体", 10.5));
    place(l, left, top, width, height);
    return l;
}

// Paints a gap label's caption around the box standing in its blank gap:
// the text before the gap at the left, the text after it right of the box.
// (Widening the blanks through word spacing fails for Chinese text.)
class GapPainter : public QObject {
public:
    // Parented to the label, so it is deleted with it; it takes over the label's painting through
    // an event filter.
    GapPainter(QLabel* label, const QString& before, const QString& after, int afterX)
        : QObject(label), m_before(before), m_after(after), m_afterX(afterX)
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Any event other than painting goes on to the label unchanged.
        if (event->type() != QEvent::Paint)
            return false;
        auto* label = static_cast<QLabel*>(watched);
        QPainter painter(label);
        const QRect r = label->contentsRect();
        const auto draw = [&](const QRect& rect, const QString& text) {
            label->style()->drawItemText(&painter, rect, Qt::AlignLeft | Qt::AlignVCenter,
                                         label->palette(), label->isEnabled(), text,
                                         label->foregroundRole());
        };
        draw(r, m_before);
        draw(r.adjusted(m_afterX, 0, 0, 0), m_after);
        // Returning true suppresses the label's own paint, so the caption with its blanks is never
        // drawn.
        return true;
    }

private:
    QString m_before;
    QString m_after;
    int m_afterX;
};

// A box standing in the blank gap of its label's caption, wide enough for
// eight digits.
QLineEdit* makeGapBox(QWidget* parent, int n, QLabel* label, const QString& before, int gapBlanks)
{
    // All measurements use the label's font. The box is eight zeros wide plus 12 pixels and starts
    // 4 pixels right of the text before the gap; the text after the gap starts 4 pixels right of
    // the box.
    const QFontMetrics plain(label->font());
    const int boxWidth = plain.horizontalAdvance(QStringLiteral("00000000")) + 12;
    const int pad = 4;
    const int boxX = plain.horizontalAdvance(before) + pad;
    const int afterX = boxX + boxWidth + pad;
    // Skips the prefix and its blanks: for a four-character prefix with 11 blanks, the after-text
    // begins at index 15.
    const QString after = label->text().mid(before.size() + gapBlanks);
    new GapPainter(label, before, after, afterX);
    // Widens the label so that both text parts fit around the box.
    label->resize(afterX + plain.horizontalAdvance(after) + pad, label->height());

    auto* t = new QLineEdit(parent);
    t->setObjectName(QStringLiteral("Text%1").arg(n));
    t->setFont(makeFont(u"宋体", 10.5));
    const int h = plain.height() + 6;
    // label->x() and y() are relative to the label's parent, so the box lines up only because
    // every call passes that same parent. The box is centred vertically on the label.
    t->setGeometry(label->x() + boxX,
                   label->y() + (label->height() - h) / 2, boxWidth, h);
    return t;
}

template <size_t N>
void makeOptions(QWidget* parent, int n, std::array<QRadioButton*, N>& group,
                 std::initializer_list<const char*> captions, int left, int top, int columnWidth,
                 int rows)
{
    // Buttons fill columns from top to bottom: index i goes to column i / rows and row i % rows,
    // with rows 420 twips apart. Six captions with rows 3 give two columns of three. group needs
    // at least as many slots as there are captions.
    int i = 0;
    for (const char* c : captions) {
        auto* b = new QRadioButton(QString::fromUtf8(c), parent);
        b->setObjectName(QStringLiteral("Option%1(%2)").arg(n).arg(i));
        b->setFont(makeFont(u"宋体", 10.5));
        place(b, left + (i / rows) * columnWidth, top + (i % rows) * 420, columnWidth - 120, 330);
        group[size_t(i)] = b;
        ++i;
    }
}

// Length in bytes of a file opened for reading; false when it cannot be.
bool fileLength(const QString& path, qint64& length)
{
    // A file that cannot be opened for reading reports no length, and length keeps its value.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    length = f.size();
    return true;
}

const QString FilterHex = QStringLiteral("Text Files (*.hex)|*.hex");
const QString FilterObj = QStringLiteral("Text Files (*.obj)|*.obj");
const QString FilterBin = QStringLiteral("Text Files (*.bin)|*.bin");
const QString FilterBinAll = QStringLiteral("Text Files (*.bin)|*.bin|All Files (*.*)|*.*");
const QString FilterCompare = QStringLiteral(
    "Text Files (*.bin)|*.bin|Text Files (*.lst)|*.lst|Text Files (*.lt)|*.lt|All Files (*.*)|*.*");
const QString FilterAsm = QStringLiteral("Text Files (*.asm)|*.asm|All Files (*.*)|*.*");

using Rule = zhform::StartRule;

} // namespace

// What a file button does in one mode.
struct zhform::Picker {
    // Refers to one of the mode constants above, which outlive every Picker.
    const QString& mode;
    bool open;               // open dialog (file must exist), else save with overwrite prompt
    const char* title;
    const QString& filter;
    const char* ext;
    bool length;             // the length box takes the file's size
    bool currentFile;        // the path also becomes CurrentFile
    bool mergeCheck;         // refused when equal to the merge output
    // The start rule rerun once a path is picked.
    Rule rule;
};

namespace {

using Picker = zhform::Picker;

// The first-file button's behavior for each mode, found by heading text. A mode with no row here,
// such as Unscramble, makes the button do nothing.
const Picker FirstPickers[] = {
    {zhform::HexToBin, true, "请选择待转换的文件", FilterHex, "hex", false, false, false, Rule::R2},
    {zhform::ObjToBin, true, "请选择待转换的文件", FilterObj, "obj", false, false, false, Rule::R2},
    {zhform::BinToObj, true, "请选择待转换的文件", FilterBin, "bin", false, false, false, Rule::R2},
    {zhform::BinToHex, true, "请选择待转换的文件", FilterBinAll, "bin", false, false, false, Rule::R3},
    {zhform::Split, true, "请选择待拆分的文件", FilterBinAll, "bin", true, false, false, Rule::R1},
    {zhform::Merge, true, "请选择待合并的第一个文件", FilterBinAll, "bin", true, false, true, Rule::RM},
    {zhform::Compare, true, "请选择待比较的第一个文件", FilterCompare, "bin", true, false, false, Rule::R2},
    {zhform::Disassembly, true, "请选择待反汇编的文件", FilterBinAll, "bin", false, true, false, Rule::R2},
    {zhform::Porting, true, "请选择待移植的文件", FilterAsm, "asm", false, true, false, Rule::R2},
};

// Merge and Compare open a second existing file here instead of saving one; Split and Unscramble
// have no row.
const Picker SecondPickers[] = {
    {zhform::HexToBin, false, "转换后的文件另存为", FilterBin, "bin", false, false, false, Rule::R2},
    {zhform::ObjToBin, false, "转换后的文件另存为", FilterBin, "bin", false, false, false, Rule::R2},
    {zhform::BinToObj, false, "转换后的文件另存为", FilterObj, "obj", false, false, false, Rule::R2},
    {zhform::BinToHex, false, "转换后的文件另存为", FilterHex, "hex", false, false, false, Rule::R3},
    {zhform::Disassembly, false, "反汇编后的文件另存为", FilterAsm, "asm", false, false, false, Rule::R2},
    {zhform::Porting, false, "移植后的文件另存为", FilterAsm, "asm", false, false, false, Rule::R2},
    {zhform::Merge, true, "请选择待合并的第二个文件", FilterBinAll, "bin", true, false, true, Rule::RM},
    {zhform::Compare, true, "请选择待比较的第二个文件", FilterCompare, "bin", true, false, false, Rule::R2},
};

template <size_t N>
const Picker* pickerFor(const Picker (&table)[N], const QString& mode)
{
    // The first row with a matching mode wins.
    for (const Picker& p : table) {
        if (p.mode == mode)
            return &p;
    }
    return nullptr;
}

// Shows the picker's dialog; the chosen path, or nothing on a cancel.
std::optional<QString> choose(const Picker& p)
{
    platform::FileRequest r;
    r.title = QString::fromUtf8(p.title);
    r.filter = p.filter;
    r.defaultExt = QString::fromLatin1(p.ext);
    if (p.open) {
        r.mustExist = true;
        return platform::dialogs().openFile(r);
    }
    r.overwritePrompt = true;
    std::optional<QString> name = platform::dialogs().saveFile(r);
    // A save dialog that returns an empty name counts as a cancel.
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

// The dialog's three check messages of one mode.
struct StartChecks {
    const char* noInput;
    const char* missingInput;
    const char* noOutput;
};

constexpr StartChecks ConversionChecks{"请选择待转换的文件！", "待转换的文件不存在！",
                                       "请选择转换后的文件存放地址！"};
constexpr StartChecks DisassemblyChecks{"请选择待反汇编的文件！", "待反汇编的文件不存在！",
                                        "请选择反汇编后的文件存放地址！"};
constexpr StartChecks PortingChecks{"请选择待移植的文件！", "待移植的文件不存在！",
                                    "请选择移植后的文件存放地址！"};

// Start's three checks, each failure with its check message. The input
// path goes to input once it is known to exist, the output to SecondFile.
bool passChecks(zhform& f, const StartChecks& checks, QString& input)
{
    // The checks run in a fixed order: input given, input exists, output given. The input path is
    // stored before the output check, so a missing output still leaves the input recorded.
    if (f.Text1->text().isEmpty()) {
        zhform::CheckMessage(QString::fromUtf8(checks.noInput));
        return false;
    }
    // Directories and hidden files count as missing.
    if (!zhform::OrdinaryFileExists(f.Text1->text())) {
        zhform::CheckMessage(QString::fromUtf8(checks.missingInput));
        return false;
    }
    input = f.Text1->text();
    if (f.Text2->text().isEmpty()) {
        zhform::CheckMessage(QString::fromUtf8(checks.noOutput));
        return false;
    }
    f.SecondFile = f.Text2->text();
    return true;
}

} // namespace

bool zhform::CheckConversionPaths()
{
    return passChecks(*this, ConversionChecks, FirstFile);
}

// Widgets of every mode are created here once; the mode handlers only show, hide and fill them.
zhform::zhform() : FormBase(QString::fromLatin1(Name))
{
    setWindowTitle(QStringLiteral("文件格式转换"));

    Label1 = new QLabel(HexToBin, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(makeFont(u"隶书", 21.75, true));
    place(Label1, 480, 120, 7200, 540);

    // First file.
    Frame1 = makeFrame(this, 1, QStringLiteral("请选择待转换的文件"), FileFrameLeft, Frame1Top,
                       FileFrameWidth, FileFrameHeight);
    Text1 = makeText(Frame1, 1, 240, 360, 7920);
    Command1 = makeButton(Frame1, 1, QStringLiteral("浏  览"), 8400, 360);
    Label5[0] = makeLabel(Frame1, QStringLiteral("Label5(0)"), LengthCaption, 240, 930, 3960);
    // The length box sits in the 11 blanks that follow the caption's first word.
    Text7 = makeGapBox(Frame1, 7, Label5[0], QStringLiteral("文件长度"), 11);
    Label5[1] = makeLabel(Frame1, QStringLiteral("Label5(1)"), QStringLiteral("起始地址  0000H"),
                          5400, 930, 2880);

    // Second file.
    Frame2 = makeFrame(this, 2, QStringLiteral("转换后的文件另存为"), FileFrameLeft, Frame2Top,
                       FileFrameWidth, FileFrameHeight);
    Text2 = makeText(Frame2, 2, 240, 360, 7920);
    Command2 = makeButton(Frame2, 2, QStringLiteral("另存为"), 8400, 360);
    Label5[3] = makeLabel(Frame2, QStringLiteral("Label5(3)"), LengthCaption, 240, 930, 3960);
    Text8 = makeGapBox(Frame2, 8, Label5[3], QStringLiteral("文件长度"), 11);
    Label5[2] = makeLabel(Frame2, QStringLiteral("Label5(2)"),
                          QStringLiteral("起始地址           H"), 5400, 930, 2880);
    Text9 = makeGapBox(Frame2, 9, Label5[2], QStringLiteral("起始地址"), 11);
    // Both length boxes only display a file size, so they are read-only and take no focus.
    for (QLineEdit* t : {Text7, Text8}) {
        t->setAlignment(Qt::AlignRight);
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
    }

    // Options of the modes share the area below the file frames.
    Frame3 = makeFrame(this, 3, QStringLiteral("hex文件的格式"), 360, OptionsTop, 5520, 1695);
    makeOptions(Frame3, 1, Option1,
                {"Intel", "Motorola", "Tektronics", "XTI SDSMAC", "Straight HEX", "DMD16 HEX"},
                360, 420, 2520, 3);
    Frame4 = makeFrame(this, 4, QStringLiteral("空字节填充为"), 6120, OptionsTop, 2040, 1695);
    makeOptions(Frame4, 2, Option2, {"00H", "FFH"}, 480, 480, 1440, 2);
    // Frame5 and Frame6 share Frame3's top-left corner; ShowOnlyFrames lets only one of them show.
    Frame5 = makeFrame(this, 5, QStringLiteral("起始地址"), 360, OptionsTop, 3240, 1095);
    Text3 = makeText(Frame5, 3, 360, 420, 2520);
    Text3->setText(QStringLiteral("0"));
    Frame6 = makeFrame(this, 6, QStringLiteral("CPU"), 360, OptionsTop, 3600, 1695);
    makeOptions(Frame6, 3, Option3, {"MCS-51", "MCS-48", ""}, 480, 420, 3000, 3);
    // Only two CPU choices are offered, although Option3_Click accepts indexes up to 5.
    Option3[2]->setVisible(false);

    // Split: in the place of the second file, which that mode hides. The
    // result's eight lines (two of them paths) need more room in a stand-in
    // font with taller lines: the frame reaches down to the bottom of the
    // window, beside the Start button.
    Frame8 = makeFrame(this, 8, QString(), FileFrameLeft, Frame2Top, 7920, 4800);
    Label3 = makeLabel(Frame8, QStringLiteral("Label3"), QStringLiteral("片内ROM空间"), 240, 420, 1560);
    Combo3 = new QComboBox(Frame8);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setFont(makeFont(u"宋体", 10.5));
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    place(Combo3, 1920, 360, 1560, 435);
    // Holds the split result as wrapped, top-aligned lines.
    Label4 = makeLabel(Frame8, QStringLiteral("Label4"), QString(), 240, 900, 7440, 3780);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4->setWordWrap(true);

    // Merge.
    Frame9 = makeFrame(this, 9, QStringLiteral("合并后的文件另存为"), 360, OptionsTop, 7920, 1095);
    Text4 = makeText(Frame9, 4, 240, 420, 5880);
    Command4 = makeButton(Frame9, 4, QStringLiteral("另存为"), 6360, 420, 1320);
    Frame13 = makeFrame(this, 13, QStringLiteral("合并方式"), 360, 5040, 3840, 1095);
    makeOptions(Frame13, 5, Option5, {"直接连接", "按地址连接"}, 240, 480, 1800, 1);
    Frame12 = makeFrame(this, 12, QStringLiteral("空字节填充为"), 4440, 5040, 3840, 1095);
    makeOptions(Frame12, 4, Option4, {"00H", "FFH"}, 240, 480, 1800, 1);

    // Start stays disabled until a start rule holds.
    Command3 = makeButton(this, 3, QStringLiteral("开   始"), 8640, 6120, 1800, 540);
    Command3->setFont(makeFont(u"宋体", 12, true));
    Command3->setEnabled(false);

    // Unscrambling: over the file frames and the lower part, Start included.
    // Its file frames are lower than Frame1 and Frame2, and Frame7 starts
    // where Frame11 ends, so nothing under them shows.
    Frame10 = makeFrame(this, 10, QString(), FileFrameLeft, Frame1Top, FileFrameWidth,
                        UnscrambleFrameHeight);
    Text5 = makeText(Frame10, 5, 240, 360, 7920);
    Command6 = makeButton(Frame10, 6, QStringLiteral("浏  览"), 8400, 360);
    Frame11 = makeFrame(this, 11, QString(), FileFrameLeft, Frame11Top, FileFrameWidth,
                        UnscrambleFrameHeight);
    Text6 = makeText(Frame11, 6, 240, 360, 7920);
    Command7 = makeButton(Frame11, 7, QStringLiteral("另存为"), 8400, 360);
    Frame7 = makeFrame(this, 7, QString(), FileFrameLeft, Frame7Top, FileFrameWidth,
                       ClientHeight - Frame7Top - 120);
    for (QGroupBox* f : {Frame10, Frame11, Frame7})
        f->setAutoFillBackground(true); // hides what lies under it
    makeLineGrids();

    // The mode the caption and heading name at load.
    ShowOnlyFrames({1, 2, 3, 4});
    HideFileDetails();

    // These defaults are checked before any handler is connected, so no handler runs for them;
    // Form_Load sets the matching values.
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    Option3[0]->setChecked(true);
    Option4[0]->setChecked(true);
    Option5[0]->setChecked(true);

    // Each button calls its group's handler with its own index, and only when it is turned on.
    // Switching from one button to another therefore calls the handler once, for the new button.
    const auto wire = [this](auto& group, void (zhform::*handler)(int)) {
        for (size_t i = 0; i < group.size(); ++i) {
            connect(group[i], &QRadioButton::toggled, this, [this, handler, i](bool on) {
                if (on)
                    (this->*handler)(int(i));
            });
        }
    };
    wire(Option1, &zhform::Option1_Click);
    wire(Option2, &zhform::Option2_Click);
    wire(Option3, &zhform::Option3_Click);
    wire(Option4, &zhform::Option4_Click);
    wire(Option5, &zhform::Option5_Click);
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Combo3, &QComboBox::editTextChanged, this, [this] { Combo3_Change(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });
    filterText9Keys();
    // Check1 was filled by makeLineGrids, so its boxes exist here.
    for (size_t i = 0; i < Check1.size(); ++i)
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(int(i)); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });

    // Converts the twips client size to pixels through platform::twips.
    resize(platform::twips(ClientWidth), platform::twips(ClientHeight));
}

// Address lines in four rows of four (A15 top left, A0 bottom right), data
// lines in two rows (D7 top left); each box after its label, a heading
// above each column and the option left of each grid's top row.
void zhform::makeLineGrids()
{
    const auto makeCheck = [this](int index, const QString& caption, int top) {
        auto* c = new QCheckBox(caption, Frame7);
        c->setObjectName(QStringLiteral("Check1(%1)").arg(index));
        c->setFont(makeFont(u"宋体", 10.5));
        place(c, 240, top, 1560, 360);
        Check1[size_t(index)] = c;
    };
    const auto makeGrid = [this](auto& boxes, int firstLabel, int firstHeading, QChar letter,
                                 int top) {
        const int lines = int(boxes.size());
        for (int c = 0; c < 4; ++c) {
            QLabel* h = makeLabel(Frame7, QStringLiteral("Label2(%1)").arg(firstHeading + c),
                                  QStringLiteral("存储器--系统总线"), GridLeft + c * GridColumn,
                                  top - 360, GridLabelWidth + GridBoxWidth);
            h->setAlignment(Qt::AlignCenter);
            Label2[size_t(firstHeading + c)] = h;
        }
        for (int slot = 0; slot < lines; ++slot) {
            // Slots fill left to right and top to bottom while line numbers count down: with 16
            // lines, slot 0 holds A15 and slot 15 holds A0.
            const int line = lines - 1 - slot;
            const int left = GridLeft + (slot % 4) * GridColumn;
            const int rowTop = top + (slot / 4) * GridRow;
            const QString number = QString::number(line);
            QLabel* l = makeLabel(Frame7, QStringLiteral("Label2(%1)").arg(firstLabel + line),
                                  letter + number + QString(4 - number.size(), QLatin1Char('-'))
                                      + letter,
                                  left, rowTop + 15, GridLabelWidth);
            Label2[size_t(firstLabel + line)] = l;
            auto* box = new QComboBox(Frame7);
            // The 16-line grid is named Combo1, the data grid Combo2.
            box->setObjectName(QStringLiteral("Combo%1(%2)").arg(lines == 16 ? 1 : 2).arg(line));
            box->setFont(makeFont(u"宋体", 10.5));
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            // Every box starts out showing its own line number and stays disabled.
            box->setEditText(number);
            box->setEnabled(false);
            place(box, left + GridLabelWidth, rowTop, GridBoxWidth, 360);
            boxes[size_t(line)] = box;
        }
    };
    makeCheck(1, QStringLiteral("地址线跳接"), AddressGridTop);
    // Address labels use Label2 indexes 0-15 with headings 24-27; data labels use 16-23 with
    // headings 28-31.
    makeGrid(Combo1, 0, 24, QLatin1Char('A'), AddressGridTop);
    makeCheck(0, QStringLiteral("数据线跳接"), DataGridTop);
    makeGrid(Combo2, 16, 28, QLatin1Char('D'), DataGridTop);

    Command5 = makeButton(Frame7, 5, QStringLiteral("还  原"), FileFrameWidth - 240 - 1800, 3720,
                          1800, 480);
    Command5->setToolTip(QStringLiteral("将跳线后的代码还原为正常的程序代码"));
    Command5->setEnabled(false);
}

void zhform::Form_Load()
{
    // These match option 0 of the hex format, fill and CPU groups, which the constructor checks.
    HexFormat = QStringLiteral("i");
    HexFill = QStringLiteral("0");
    CpuChoice = QStringLiteral("0");
    wm().unloadEach(WindowManager::closesOnLoad(QString::fromLatin1(Name)));
}

void zhform::ShowDialog()
{
    fixedwindow::showPlaced(this, m_placed, ClientWidth, ClientHeight, 0);
}

QGroupBox* zhform::frame(int n) const
{
    const std::array<QGroupBox*, 13> frames = {Frame1, Frame2, Frame3,  Frame4,  Frame5,
                                               Frame6, Frame7, Frame8,  Frame9,  Frame10,
                                               Frame11, Frame12, Frame13};
    // Numbers outside 1-13 give nullptr; ShowOnlyFrames asks only for 1-13.
    return n >= 1 && n <= 13 ? frames[size_t(n - 1)] : nullptr;
}

void zhform::ShowOnlyFrames(std::initializer_list<int> shown)
{
    // Every frame not listed is hidden, so each call fully defines which frames are visible.
    for (int n = 1; n <= 13; ++n)
        frame(n)->setVisible(std::find(shown.begin(), shown.end(), n) != shown.end());
}

void zhform::HideFileDetails()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label5[0], Label5[1], Label5[2], Label5[3],
                                                      Text7, Text8, Text9})
        w->setVisible(false);
}

void zhform::selectOption(QRadioButton* const* group, int count, int index)
{
    if (index < 0 || index >= count)
        return;
    QRadioButton* b = group[index];
    // Checking an unchecked button runs its handler through toggled. An already checked button
    // emits nothing, so its group's handler is called directly; either way the handler runs once.
    if (!b->isChecked()) {
        b->setChecked(true); // runs the handler through toggled
        return;
    }
    if (group == Option1.data())
        Option1_Click(index);
    else if (group == Option2.data())
        Option2_Click(index);
    else if (group == Option3.data())
        Option3_Click(index);
    else if (group == Option4.data())
        Option4_Click(index);
    else if (group == Option5.data())
        Option5_Click(index);
}

bool zhform::OrdinaryFileExists(const QString& path)
{
    const QFileInfo fi(path);
    // Directories and hidden files do not count.
    return fi.isFile() && !fi.isHidden();
}

QString zhform::StripPath(const QString& path)
{
    // Keeps the directory part with its trailing separator, whichever of backslash or slash comes
    // last. "C:\a\b.bin" gives "C:\a\", and a path with neither separator is returned whole.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.left(cut + 1);
}

// --- Start rules and options ----------------------------------------------------

void zhform::ApplyStartRule(StartRule rule)
{
    const bool one = !Text1->text().isEmpty();
    // two requires one: a second path without a first never counts.
    const bool two = one && !Text2->text().isEmpty();
    bool holds = false;
    // R1 needs the first path. R2 needs both paths. R3 adds the start address text. RM adds the
    // merge output and, when merging by address, the address box.
    switch (rule) {
    case StartRule::R1: holds = one; break;
    case StartRule::R2: holds = two; break;
    case StartRule::R3: holds = two && !Text3->text().isEmpty(); break;
    case StartRule::RM:
        holds = two && !Text4->text().isEmpty() && (!Text9->text().isEmpty() || !MergeByAddress);
        break;
    }
    Command3->setEnabled(holds);
}

void zhform::Option1_Click(int index)
{
    // The index picks the format letter; "i" (index 0) is the default that Form_Load sets.
    static const char* const formats[] = {"i", "m", "t", "x", "s", "d"};
    if (index >= 0 && index < 6)
        HexFormat = QString::fromLatin1(formats[index]);
}

void zhform::Option2_Click(int index)
{
    if (index == 0 || index == 1)
        HexFill = QString::number(index);
}

void zhform::Option3_Click(int index)
{
    // Accepts indexes 0-5, although only buttons 0 and 1 are visible.
    if (index >= 0 && index <= 5)
        CpuChoice = QString::number(index);
}

void zhform::Option4_Click(int index)
{
    if (index == 0)
        MergeFill = 0;
    else if (index == 1)
        MergeFill = 255;
}

void zhform::Option5_Click(int index)
{
    if (index != 0 && index != 1)
        return;
    // Merging by address shows the start address box, its label and the fill frame. Direct merging
    // hides them and leaves the address box out of RM.
    MergeByAddress = index == 1;
    Text9->setVisible(MergeByAddress);
    Label5[2]->setVisible(MergeByAddress);
    Frame12->setVisible(MergeByAddress);
    ApplyStartRule(StartRule::RM);
}

void zhform::Text3_Change()
{
    ApplyStartRule(StartRule::R3);
}

// --- File buttons ------------------------------------------------------------

void zhform::Command1_Click()
{
    // The heading text selects the picker row, so the same button serves every mode.
    if (const Picker* p = pickerFor(FirstPickers, Label1->text()))
        pickFile(*p, Text1, Text7);
}

void zhform::Command2_Click()
{
    if (const Picker* p = pickerFor(SecondPickers, Label1->text()))
        pickFile(*p, Text2, Text8);
}

void zhform::pickFile(const Picker& p, QLineEdit* box, QLineEdit* lengthBox)
{
    const std::optional<QString> path = choose(p);
    if (!path)
        return;
    // Only an exact text match with the merge output is refused.
    if (p.mergeCheck && *path == Text4->text()) {
        platform::msgBox(QStringLiteral("要合并的文件不可以与合并后的文件同名！"), QString(),
                         platform::Icon::Information);
        return;
    }
    // The first file of merge and compare clears the last split result.
    if (box == Text1 && (p.mode == Merge || p.mode == Compare))
        Label4->clear();
    if (p.currentFile)
        Module1::CurrentFile = *path;
    box->setText(*path);
    if (p.length) {
        qint64 length = 0;
        // When the file cannot be opened, the length box keeps its previous text.
        if (!fileLength(*path, length))
            return;
        lengthBox->setText(QString::number(length));
    }
    ApplyStartRule(p.rule);
}

// --- Start -----------------------------------------------------------------------

void zhform::Command3_Click()
{
    const QString mode = Label1->text();
    const bool conversion = mode == ObjToBin || mode == BinToObj;
    // Every mode other than the two obj conversions, disassembly and porting goes to RunFileTool.
    if (!conversion && mode != Disassembly && mode != Porting) {
        RunFileTool();
        return; // the tool may have unloaded the dialog
    }
    const StartChecks& checks =
        conversion ? ConversionChecks : mode == Disassembly ? DisassemblyChecks : PortingChecks;
    // Conversions keep the input path in FirstFile, while disassembly and porting put it in
    // Module1::CurrentFile.
    if (!passChecks(*this, checks, conversion ? FirstFile : Module1::CurrentFile))
        return;

    if (conversion) {
        runConversion(mode == BinToObj);
        return;
    }
    // A worker may open its result in the editor, which unloads this
    // dialog: nothing of it is touched after the call.
    if (mode == Disassembly) {
        // The assembly text would replace the image it is read from.
        if (filepath::sameFile(Module1::CurrentFile, SecondFile)) {
            CheckMessage(objfile::message(objfile::Outcome::SameFile));
            return;
        }
        // CPU "0" (the first option) disassembles with the MCS-51 worker and "1" with the MCS-48
        // worker; any other value does nothing.
        if (CpuChoice == QLatin1String("0"))
            Disassemble51();
        else if (CpuChoice == QLatin1String("1"))
            Disassemble48();
        return;
    }
    // Porting runs only for CPU "0"; for any other choice Start does nothing.
    if (CpuChoice == QLatin1String("0"))
        Port48To51();
}

void zhform::runConversion(bool toObj)
{
    const objfile::Outcome outcome = objfile::convert(
        toObj ? objfile::Direction::BinToObj : objfile::Direction::ObjToBin, FirstFile, SecondFile);
    // A same-file refusal is reported as a check message. Every other outcome, success or failure,
    // is reported as a result message.
    if (outcome == objfile::Outcome::SameFile)
        CheckMessage(objfile::message(outcome));
    else
        ResultMessage(objfile::message(outcome));
}
