/*
 * Builds the controls both find dialogs share at fixed twip positions and runs the search step
 * over the editor's text. A hit, kept 1-based in Module1::FindPos, enables find-next and replace,
 * selects the match and hands the focus to the editor, while a miss shows a message and disables
 * them. Each step that touches the editor first checks that the editor form is loaded.
 */
#include "shell/FindDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/Module1.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/editForm.h"

using platform::twipsRect;

namespace {

// Left and top of the dialog in twips, applied by Form_Load.
constexpr int DialogLeft = 4500;
constexpr int DialogTop = 2000;


QFont labelFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    return f;
}

// Creates a child of parent, names it and places it at r, which the callers have already converted
// from twips by twipsRect.
template <class W>
W* control(QWidget* parent, const char* name, const QRect& r)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(r);
    return w;
}

} // namespace

FindDialog::FindDialog(const char* name, const QString& caption, int clientWidthTwips,
                       int clientHeightTwips)
    : FormBase(QString::fromLatin1(name)), m_clientWidth(clientWidthTwips),
      m_clientHeight(clientHeightTwips)
{
    // A tool window of the frame, so that it stays above the editor while
    // the focus goes back to the text after a hit.
    makeToolWindow();
    setWindowTitle(caption);

    Label1 = control<QLabel>(this, "Label1", twipsRect(240, 360, 735, 255));
    Label1->setText(QStringLiteral("查  找"));
    Label1->setFont(labelFont());
    Text1 = control<QLineEdit>(this, "Text1", twipsRect(960, 240, 2505, 390));
    Label2 = control<QLabel>(this, "Label2", twipsRect(240, 960, 735, 255));
    Label2->setText(QStringLiteral("替换为"));
    Label2->setFont(labelFont());
    Text2 = control<QLineEdit>(this, "Text2", twipsRect(960, 840, 2535, 390));
    Check1 = control<QCheckBox>(this, "Check1", twipsRect(480, 1560, 1575, 255));
    Check1->setText(QStringLiteral("大、小写匹配"));
    Command1 = control<QPushButton>(this, "Command1", twipsRect(3840, 240, 1215, 255));
    Command1->setText(QStringLiteral("查    找"));
    // Command1 is later enabled only while Text1 is non-empty; Command2 and Command3 only after a
    // hit.
    Command1->setEnabled(false);
    Command2 = control<QPushButton>(this, "Command2", twipsRect(3840, 720, 1215, 255));
    Command2->setText(QStringLiteral("查找下一个"));
    Command2->setEnabled(false);
    Command3 = control<QPushButton>(this, "Command3", twipsRect(3840, 1200, 1215, 255));
    Command3->setText(QStringLiteral("替    换"));
    Command3->setEnabled(false);
    Command4 = control<QPushButton>(this, "Command4", twipsRect(3840, 1680, 1215, 255));
    Command4->setText(QStringLiteral("取    消"));

    // Tab order: Text1, Check1, Text2, Command4, Command1, Command2, Command3.
    setTabOrder(Text1, Check1);
    setTabOrder(Check1, Text2);
    setTabOrder(Text2, Command4);
    setTabOrder(Command4, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);

    setFixedSize(platform::twips(m_clientWidth), platform::twips(m_clientHeight));

    connect(Text1, &QLineEdit::textChanged, this, &FindDialog::Text1_Change);
    // The lambdas reach the derived dialog's overrides of the pure virtual handlers.
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, &FindDialog::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FindDialog::Command4_Click);
}

void FindDialog::Form_Load()
{
    setTwipsGeometry(DialogLeft, DialogTop, m_clientWidth, m_clientHeight);
}

void FindDialog::Display()
{
    Show();
}

void FindDialog::Text1_Change()
{
    // Only find-from-top follows the pattern box; Command2 and Command3 keep their state until the
    // next search.
    Command1->setEnabled(!Text1->text().isEmpty());
}

void FindDialog::Command3_Click()
{
    // Without an open document there is nothing to replace; touching the
    // editor would open an empty one.
    editForm* e = wm().ifLoaded<editForm>();
    if (!e)
        return;
    // Replaces the editor's current selection, which after a hit is the match SearchFrom selected.
    e->RichTextBox1->setSelText(Text2->text());
}

void FindDialog::Command4_Click()
{
    wm().unload(formName());
}

bool FindDialog::editorOpen()
{
    return wm().ifLoaded<editForm>() != nullptr;
}

int FindDialog::FindText(const QString& text, const QString& pattern, int start, bool caseSensitive)
{
    // A start below 1 or an empty text never matches, not even for an empty pattern.
    if (start < 1 || text.isEmpty())
        return 0;
    // Example: in text "abc" an empty pattern from start 4 returns 4, from start 5 returns 0.
    if (pattern.isEmpty())
        return start <= text.size() + 1 ? start : 0;
    // Converts to QString's 0-based index and back: pattern "b" in "abcb" from start 3 searches
    // from index 2, finds index 3 and returns 4.
    const qsizetype at = text.indexOf(pattern, start - 1,
                                      caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return at < 0 ? 0 : int(at) + 1;
}

void FindDialog::SearchFrom(const QString& pattern)
{
    editForm* e = wm().ifLoaded<editForm>();
    if (!e)
        return;
    RichTextBox* box = e->RichTextBox1;
    // Searching from FindPos + 1 moves past the last hit, and a FindPos of 0 searches from the
    // top.
    Module1::FindPos =
        FindText(box->Text(), pattern, Module1::FindPos + 1, Check1->isChecked());
    if (Module1::FindPos >= 1) {
        Command2->setEnabled(true);
        Command3->setEnabled(true);
        // The selection start is 0-based, one less than the 1-based hit.
        box->setSelStart(Module1::FindPos - 1);
        box->setSelLength(int(pattern.size()));
        // The dialog stays visible without taking the activation, while the text box takes the
        // focus.
        ShowInactive();
        box->takeFocus();
        return;
    }
    platform::msgBox(QStringLiteral("未找到！"), QString(), platform::Icon::None,
                     platform::Buttons::Ok);
    // FindPos is now 0, so the next search starts again from the top.
    Command2->setEnabled(false);
    Command3->setEnabled(false);
}
