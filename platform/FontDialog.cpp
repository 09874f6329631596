#include "platform/FontDialog.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

// The family's own name for the face Qt draws the font's weight and slant
// with (Book, Regular, Bold Oblique...). The dialog looks its style up by
// name and, not finding it, takes the family's first one, which a CJK
// family lists as Bold.
QString listedStyle(const QString& family, const QFont& font)
{
    const QStringList styles = QFontDatabase::styles(family);
    QFont f(family);
    f.setWeight(font.weight());
    f.setStyle(font.style());
    const QString drawn = QFontInfo(f).styleName();
    if (styles.contains(drawn))
        return drawn;
    QString nearest;
    int distance = INT_MAX;
    for (const QString& s : styles) {
        const int d = std::abs(QFontDatabase::weight(family, s) - int(font.weight()));
        if (d < distance) {
            nearest = s;
            distance = d;
        }
    }
    return nearest;
}

QStringList entries(const QListView* view)
{
    const auto* model = qobject_cast<const QStringListModel*>(view->model());
    return model ? model->stringList() : QStringList();
}

// The dialog's lists, told apart by what they show.
QListView* styleList(const QFontDialog& dlg, const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    for (QListView* v : dlg.findChildren<QListView*>()) {
        if (!styles.isEmpty() && entries(v) == styles)
            return v;
    }
    return nullptr;
}

QListView* sizeList(const QFontDialog& dlg)
{
    for (QListView* v : dlg.findChildren<QListView*>()) {
        const QStringList e = entries(v);
        bool numbers = !e.isEmpty();
        for (const QString& s : e) {
            bool ok = false;
            s.toInt(&ok);
            numbers = numbers && ok;
        }
        if (numbers)
            return v;
    }
    return nullptr;
}

QLineEdit* sizeEdit(const QFontDialog& dlg)
{
    for (QLineEdit* e : dlg.findChildren<QLineEdit*>()) {
        if (qobject_cast<const QIntValidator*>(e->validator()))
            return e;
    }
    return nullptr;
}

} // namespace

std::optional<QFont> runFontDialog(const QFont& initial, QWidget* parent)
{
    // The dialog lists installed families only: a name the program maps
    // onto a stand-in (宋体) opens on that stand-in.
    QString family = initial.family();
    if (!QFontDatabase::families().contains(family))
        family = QFontInfo(QFont(family)).family();
    QFont start = initial;
    start.setFamily(family);
    start.setStyleName(listedStyle(family, initial));

    QFontDialog dlg(parent);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    dlg.setCurrentFont(start);
    const QFont opened = dlg.currentFont();

    // A style or size counts as picked also when the one shown is clicked.
    bool stylePicked = false;
    bool sizePicked = false;
    QFont wanted = initial; // the weight and slant another family is shown in
    QFont last = opened;
    bool restyling = false;
    QListView* styles = styleList(dlg, opened.family());
    if (styles) {
        const auto pick = [&] {
            stylePicked = true;
            wanted = dlg.currentFont();
        };
        QObject::connect(styles, &QAbstractItemView::clicked, &dlg, pick);
        QObject::connect(styles, &QAbstractItemView::activated, &dlg, pick);
    }
    if (QListView* sizes = sizeList(dlg)) {
        QObject::connect(sizes, &QAbstractItemView::clicked, &dlg, [&] { sizePicked = true; });
        QObject::connect(sizes, &QAbstractItemView::activated, &dlg, [&] { sizePicked = true; });
    }
    if (QLineEdit* size = sizeEdit(dlg))
        QObject::connect(size, &QLineEdit::textEdited, &dlg, [&] { sizePicked = true; });

    // Another family: Qt selects its first style; the one nearest the
    // style shown so far is selected instead, once Qt is done.
    const auto restyle = [&] {
        const QFont now = dlg.currentFont();
        const QString want = listedStyle(now.family(), wanted);
        const int row = styles ? entries(styles).indexOf(want) : -1;
        if (row < 0 || now.styleName() == want)
            return;
        restyling = true;
        styles->setCurrentIndex(styles->model()->index(row, 0));
        restyling = false;
    };
    QObject::connect(&dlg, &QFontDialog::currentFontChanged, &dlg, [&](const QFont& f) {
        if (f.family() != last.family()) {
            QMetaObject::invokeMethod(&dlg, restyle, Qt::QueuedConnection);
        } else if (f.styleName() != last.styleName() && !restyling) {
            stylePicked = true;
            wanted = f;
        }
        last = f;
    });

    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dlg.selectedFont();
    QFont result = initial;
    const bool familyPicked = chosen.family() != opened.family();
    if (familyPicked)
        result.setFamily(chosen.family());
    if (familyPicked || stylePicked)
        result.setStyleName(QString());
    if (stylePicked) {
        result.setWeight(chosen.weight());
        result.setStyle(chosen.style());
    }
    if (sizePicked || chosen.pointSize() != opened.pointSize())
        result.setPointSize(chosen.pointSize());
    result.setUnderline(chosen.underline());
    result.setStrikeOut(chosen.strikeOut());
    return result;
}

} // namespace platform
