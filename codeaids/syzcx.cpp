/*
 * Builds the library browser window in twips and drives it. OpenLibrary gets the window from the
 * window manager and clears it. It then points Data1 at the library file and table and fills the
 * name list from the records Refresh delivers. A pick from the list runs Combo1_Click, which
 * copies the matching record's fields into the five boxes through setBox. The records live only in
 * Data1, so a pick finds nothing until a library has been read.
 */
#include "codeaids/syzcx.h"

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/FixedWindow.h"
#include "shell/WindowManager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

// The client size in twips, used both for the first resize and for fixing the frame on load.
constexpr int ClientWidth = 11400;
constexpr int ClientHeight = 7200;

using fixedwindow::makeFont;

} // namespace

syzcx::syzcx() : FormBase(QString::fromLatin1(Name))
{
    setWindowTitle(QStringLiteral("实用子程序"));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setFont(makeFont(u"宋体", 12, false));
    Combo1->setGeometry(platform::twipsRect(120, 120, 6840, 405));
    // Only a pick from the list looks a name up: typing never does, so the
    // typed text is neither added to the list nor completed nor matched
    // when editing ends.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    QObject::disconnect(Combo1->lineEdit(), &QLineEdit::editingFinished, Combo1, nullptr);
    Combo1->setEditText(QStringLiteral("实用子程序"));
    // activated is emitted on a user's pick, even of the item already current, and not when code
    // sets the index, so filling the list triggers no look-up.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });

    struct Box {
        int left, top, width, height;
    };
    // Entry conditions, exit state, resources and stack down the right;
    // the source text in the large box on the left.
    const Box boxes[5] = {{7080, 480, 4200, 1680},
                          {7080, 2640, 4200, 1680},
                          {7080, 4800, 4200, 1020},
                          {7080, 6300, 4200, 780},
                          {120, 600, 6840, 6480}};
    const int labelTops[4] = {120, 2280, 4440, 5940};
    const char16_t* const captions[4] = {u"入口条件", u"出口状态", u"占用资源", u"堆栈需求"};
    for (int i = 0; i < 5; ++i) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        t->setFont(makeFont(u"宋体", 12, i < 4));
        t->setGeometry(platform::twipsRect(boxes[i].left, boxes[i].top, boxes[i].width, boxes[i].height));
        // Only the source box keeps long lines unwrapped, with both scroll bars always shown.
        if (i == 4) {
            t->setLineWrapMode(QPlainTextEdit::NoWrap);
            t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        // Boxes 0 to 3 sit under the four labels in the same order; box 4 is the source text.
        Text1[size_t(i)] = t;
    }
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf16(captions[i]), this);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        l->setFont(makeFont(u"隶书", 12, true));
        l->setGeometry(platform::twipsRect(7080, labelTops[i], 4200, 330));
        Label1[size_t(i)] = l;
    }
    resize(platform::twips(ClientWidth), platform::twips(ClientHeight));
}

void syzcx::Form_Load()
{
    Show();
    fixedwindow::fixFrame(this, ClientWidth, ClientHeight);
    // Centred in the part of the main area that is on the screen.
    int width = 0;
    // Without a main area the width stays 0 and qMax puts the window at the left edge; with 1000
    // visible pixels and a 760-pixel frame it goes to pixel 120, converted to twips, at the top.
    if (const QMdiArea* area = wm().mdiArea()) {
        QRect visible(area->mapToGlobal(QPoint(0, 0)), area->size());
        if (const QScreen* screen = area->screen())
            visible = visible.intersected(screen->availableGeometry());
        width = visible.width();
    }
    const int frame = subWindow() ? subWindow()->width() : platform::twips(ClientWidth);
    fixedwindow::moveTo(this, qMax(0, (width - frame) / 2) * platform::TwipsPerPixel, 0);
}

void syzcx::Form_Unload()
{
    wm().unloadEach(WindowManager::closesOnUnload(QString::fromLatin1(Name)));
}

bool syzcx::DataSource::Refresh(QString* message)
{
    // Clearing first means a failed read leaves no records, so later picks show nothing.
    Records.clear();
    const codeaids::LibraryRead read =
        codeaids::readSubroutineTable(DatabaseName, RecordSource, codeaids::subroutineDbPassword());
    if (!read.ok()) {
        *message = read.message();
        return false;
    }
    Records = read.records;
    return true;
}

void syzcx::OpenLibrary(const QString& table, const QString& title)
{
    syzcx* f = wm().form<syzcx>();
    f->Show();
    // The list and boxes are emptied before the read, so a failed open leaves them blank.
    f->Combo1->clear();
    for (QPlainTextEdit* t : f->Text1)
        t->clear();
    f->Combo1->setEditText(title);

    f->Data1.DatabaseName = codeaids::subroutineLibraryPath();
    f->Data1.RecordSource = table;
    QString message;
    if (f->Data1.Refresh(&message)) {
        for (const codeaids::SubroutineRecord& r : f->Data1.Records)
            f->Combo1->addItem(r.ml);
        // Adding the first entry selects it; the box keeps the title.
        f->Combo1->setCurrentIndex(-1);
        f->Combo1->setEditText(title);
    } else {
        platform::msgBox(message, QString(), platform::Icon::Information, platform::Buttons::Ok);
    }
    // The caption is set whether or not the read succeeded.
    f->setCaption(title);
}

void syzcx::Combo1_Click()
{
    const QString name = Combo1->currentText();
    // Empty text and the constructor's placeholder text are never looked up.
    if (name.isEmpty() || name == QStringLiteral("实用子程序"))
        return;
    // Every record is walked: of several with the name, the last one shows.
    for (const codeaids::SubroutineRecord& r : Data1.Records) {
        if (r.ml != name)
            continue;
        setBox(0, r.rk);
        setBox(1, r.ck);
        setBox(2, r.qv);
        setBox(3, r.dz);
        setBox(4, r.cx);
    }
}

void syzcx::setBox(int index, const QString& text)
{
    QString t = text;
    // CR LF must become LF before lone CRs do; in the other order each CR LF would turn into two
    // line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Text1[size_t(index)]->setPlainText(t);
}

void syzcx::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    // The sub-window's title is set too when the form has one, so the frame and the form agree.
    if (subWindow())
        subWindow()->setWindowTitle(caption);
}
