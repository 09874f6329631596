/*
 * Builds and runs the assembly dialog: two file pickers for source and output, CPU options, a
 * progress label and bar, and a start button. The button handlers copy the chosen paths and CPU
 * into state, and Command3 runs assemble51 or assemble48 on the UI thread with the form passed in.
 * passStarted, progressStarted and progressStep update the display during a run, painting only so
 * that user input is held back. finishRun then shows any abort message, or asks whether to view
 * the errors or open the simulator, and may unload the dialog.
 */
#include "asm/asmform.h"

#include "asm/Assemble48.h"
#include "asm/Assemble51.h"
#include "common/Module1.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "shell/FixedWindow.h"
#include "shell/assembler.h"
#include "simulator/emluator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using platform::twips;

namespace {

// Client area size, used for the first resize and by showPlaced.
constexpr int ClientWidth = 11790;
constexpr int ClientHeight = 6900;

using fixedwindow::makeFont;
using fixedwindow::place;

// A file-choice frame (FrameN) with its path box (TextN) and its button
// (CommandN); both frames share one layout.
QGroupBox* pickerFrame(QWidget* parent, int n, const QString& caption, int top,
                       const QString& buttonCaption, QLineEdit*& text, QPushButton*& button)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QStringLiteral("Frame%1").arg(n));
    frame->setFont(makeFont(u"宋体", 14.25));
    place(frame, 600, top, 10575, 1215);
    // Text and button are children of the frame, so their positions are relative to it and both
    // frames lay them out alike.
    text = new QLineEdit(frame);
    text->setObjectName(QStringLiteral("Text%1").arg(n));
    text->setFont(makeFont(u"宋体", 12));
    place(text, 600, 480, 7575, 495);
    button = new QPushButton(buttonCaption, frame);
    button->setObjectName(QStringLiteral("Command%1").arg(n));
    button->setFont(makeFont(u"宋体", 9));
    place(button, 8880, 480, 1095, 375);
    return frame;
}

// The assembler's boxes: Yes and No, the exclamation icon.
platform::Answer ask(const QString& text, QStringView title)
{
    return platform::msgBox(text, title.toString(), platform::Icon::Exclamation,
                            platform::Buttons::YesNo);
}

// One pass of the message loop that only paints: no click or key can
// close the dialog or start it again while a run holds the thread.
void paintOnly()
{
    // ExcludeUserInputEvents lets paint and timer events through but holds back clicks and keys.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

asmform::asmform() : FormBase(QString::fromLatin1(Name))
{
    setWindowTitle(QStringLiteral("汇编"));

    Label1 = new QLabel(QStringLiteral("汇编"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(makeFont(u"隶书", 21.75, true));
    place(Label1, 1320, 600, 3015, 495);

    Frame1 = pickerFrame(this, 1, QStringLiteral("请选择待汇编的文件"), 1320,
                         QStringLiteral("浏  览"), Text1, Command1);
    Frame2 = pickerFrame(this, 2, QStringLiteral("汇编后的文件另存为"), 2880,
                         QStringLiteral("另存为"), Text2, Command2);

    Frame6 = new QGroupBox(QStringLiteral("CPU"), this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setFont(makeFont(u"隶书", 14.25, true));
    place(Frame6, 600, 4440, 7935, 2175);
    // Three options; the third has no caption and is hidden below, so the user can choose only
    // indexes 0 and 1.
    const char* const captions[] = {"MCS-51", "MCS-48", ""};
    const int tops[] = {600, 1080, 1560};
    const int widths[] = {1335, 1215, 1215};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* b = new QRadioButton(QString::fromLatin1(captions[i]), Frame6);
        b->setObjectName(QStringLiteral("Option3(%1)").arg(i));
        b->setFont(makeFont(u"宋体", 9));
        place(b, 1080, tops[i], widths[i], 255);
        // Only the option that becomes checked reports; the one turned off sends false, which is
        // ignored.
        connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option3_Click(i);
        });
        Option3[size_t(i)] = b;
    }
    Option3[2]->setVisible(false);
    // This check comes after the connections, so its toggled signal already sets state.CpuChoice
    // to "0".
    Option3[0]->setChecked(true);

    Label2 = new QLabel(QStringLiteral("  正在对源程序进行规格化处理，请等待..."), Frame6);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(makeFont(u"隶书", 14.25, true));
    Label2->setWordWrap(true);
    place(Label2, 2640, 720, 4815, 615);
    Label2->setVisible(false);

    ProgressBar1 = new QProgressBar(Frame6);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    place(ProgressBar1, 2400, 1560, 5055, 255);
    ProgressBar1->setVisible(false);
    // The first progress text takes two lines, which in a stand-in font
    // with taller lines need the room down to the progress bar.
    fixedwindow::wrapDown(Label2, ProgressBar1->y());

    Command3 = new QPushButton(QStringLiteral("开始汇编"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setFont(makeFont(u"宋体", 12, true));
    place(Command3, 8880, 5760, 2175, 495);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    resize(twips(ClientWidth), twips(ClientHeight));
}

void asmform::Form_Load()
{
    // If neither visible option is checked, CpuChoice keeps its earlier value.
    if (Option3[0]->isChecked())
        state.CpuChoice = QStringLiteral("0");
    if (Option3[1]->isChecked())
        state.CpuChoice = QStringLiteral("1");
    wm().unloadEach(WindowManager::closesOnLoad(QString::fromLatin1(Name)));
}

void asmform::ShowDialog()
{
    fixedwindow::showPlaced(this, m_placed, ClientWidth, ClientHeight, 300);
}

void asmform::Option3_Click(int index)
{
    state.CpuChoice = QString::number(index);
}

void asmform::updateStartButton()
{
    // Start is enabled only when both boxes hold text; whether the source exists is checked later,
    // in Command3_Click.
    Command3->setEnabled(!Text1->text().isEmpty() && !Text2->text().isEmpty());
}

void asmform::Command1_Click()
{
    platform::FileRequest r;
    r.title = QStringLiteral("请选择待汇编的文件");
    r.filter = QStringLiteral("Text Files (*.asm)|*.asm");
    r.defaultExt = QStringLiteral("asm");
    r.mustExist = true;
    const std::optional<QString> name = platform::dialogs().openFile(r);
    // A cancelled dialog leaves the path and the box as they were.
    if (!name)
        return;
    state.SourcePath = *name;
    Text1->setText(state.SourcePath);
    updateStartButton();
}

void asmform::Command2_Click()
{
    platform::FileRequest r;
    r.title = QStringLiteral("汇编后的文件另存为");
    r.filter = QStringLiteral("Text Files (*.bin)|*.bin|All Files (*.*)|*.*");
    r.defaultExt = QStringLiteral("bin");
    r.overwritePrompt = true;
    const std::optional<QString> name = platform::dialogs().saveFile(r);
    // An empty name is treated like a cancel.
    if (!name || name->isEmpty())
        return;
    state.OutputPath = *name;
    Text2->setText(state.OutputPath);
    updateStartButton();
}

void asmform::Command3_Click()
{
    // The boxes are read again because the user may have typed a path. The answers to these boxes
    // are ignored, and state is not touched until the source is known to be a file.
    if (Text1->text().isEmpty()) {
        ask(QStringLiteral("请选择待汇编的文件！"), u"信息");
        return;
    }
    if (!QFileInfo(Text1->text()).isFile()) {
        ask(QStringLiteral("待汇编的文件不存在！"), u"信息");
        return;
    }
    state.SourcePath = Text1->text();
    if (Text2->text().isEmpty()) {
        ask(QStringLiteral("请选择汇编后的文件存放地址！"), u"信息");
        return;
    }
    state.OutputPath = Text2->text();

    // From here to the end of the run nothing may close the dialog.
    m_running = true;
    Label2->setVisible(true);
    Command3->setEnabled(false);
    // Lets Label2 and the disabled button paint before the driver holds the thread.
    paintOnly();

    // A driver clears the flag itself before anything may close the dialog.
    if (state.CpuChoice == QLatin1String("0"))
        Assemble51();
    else if (state.CpuChoice == QLatin1String("1"))
        Assemble48();
    else
        m_running = false; // no driver: the button stays disabled
}

void asmform::Assemble51()
{
    m_running = true;
    // The driver runs to completion here; the form is passed in so the run can be reported on it.
    const asmcore::RunOutcome outcome = asmcore::assemble51(state, this);
    m_running = false; // the questions that follow may close the dialog
    finishRun(outcome, Cpu::Mcs51);
}

void asmform::Assemble48()
{
    m_running = true;
    const asmcore::RunOutcome outcome = asmcore::assemble48(state, this);
    m_running = false;
    finishRun(outcome, Cpu::Mcs48);
}

void asmform::ShowSimulator()
{
    emluator::Open();
}

void asmform::passStarted(QStringView text)
{
    Label2->setText(text.toString());
    paintOnly();
}

void asmform::progressStarted(int maximum)
{
    ProgressBar1->setMaximum(maximum);
    // Each run starts the bar at zero; progressStep adds one per call.
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
}

void asmform::progressStep()
{
    ProgressBar1->setValue(ProgressBar1->value() + 1);
}

void asmform::endProgressDisplay()
{
    // Restores the idle display: both progress widgets hidden and the start button enabled again.
    ProgressBar1->setVisible(false);
    Label2->setVisible(false);
    Command3->setEnabled(true);
}

void asmform::finishRun(const asmcore::RunOutcome& outcome, Cpu cpu)
{
    using End = asmcore::RunOutcome::End;
    // An aborted or failed run shows its message under the outcome's title and stops there.
    if (outcome.end != End::Completed) {
        ask(outcome.message, outcome.title);
        endProgressDisplay();
        return;
    }
    endProgressDisplay();

    // Taken before the dialog may be closed.
    const QString errorPath = state.ErrorPath;
    const QString outputPath = state.OutputPath;
    // After a No, an MCS-51 run closes the dialog and an MCS-48 run keeps it open.
    const bool closeOnNo = cpu == Cpu::Mcs51;
    const QString name = QString::fromLatin1(Name);

    if (state.ErrorCount != 0) {
        if (ask(asmcore::runmsg::errorsQuestion(state.ErrorCount), asmcore::runmsg::TitleCompile)
            == platform::Answer::Yes) {
            Module1::ViewFile = errorPath;
            wm().unload(name);
            // The error view is opened after the dialog is unloaded, from the path copied above.
            assembler::ShowFile(errorPath, QStringLiteral("编译信息"), false);
        } else if (closeOnNo) {
            wm().unload(name);
        }
        return;
    }
    if (ask(asmcore::runmsg::successQuestion(), asmcore::runmsg::TitleCompile)
        == platform::Answer::Yes) {
        // CurrentFile points at the new output file, and the Open, Save and Run groups are
        // disabled on the main frame, when there is one, before the simulator opens.
        Module1::CurrentFile = outputPath;
        if (MDIForm1* frame = MDIForm1::instance()) {
            frame->setGroup(MDIForm1::Group::Open, false);
            frame->setGroup(MDIForm1::Group::Save, false);
            frame->setGroup(MDIForm1::Group::Run, false);
        }
        wm().unload(name);
        ShowSimulator();
    } else if (closeOnNo) {
        wm().unload(name);
    }
}
