/*
 * Implements Dialogs with Qt's own non-native widgets, each modal and parented to the active
 * window, if any. Open and save share one builder that applies the request's filter, default
 * suffix, folder and proposed name. Message boxes translate the portable icon and button sets to
 * QMessageBox and map a dismissal back to an answer that fits the set. installChineseTranslation
 * sets a Chinese default locale and installs Qt's Chinese catalogues plus a small fallback
 * translator, once per program.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>

#include "platform/FontDialog.h"

namespace platform {
namespace {

// Null when no window is active; the dialog then has no parent.
QWidget* activeParent()
{
    return QApplication::activeWindow();
}

std::optional<QString> runFileDialog(const FileRequest& r, bool save)
{
    QFileDialog dlg(activeParent(), r.title);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!r.filter.isEmpty())
        dlg.setNameFilters(qtFilter(r.filter).split(QStringLiteral(";;")));
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    if (save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The overwrite question is asked only when the request wants it.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        // Without mustExist, opening accepts a name that does not exist yet.
        dlg.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    const QString folder = fileDialogFolder(r);
    if (!folder.isEmpty())
        dlg.setDirectory(folder);
    if (!r.proposedName.isEmpty())
        dlg.selectFile(QFileInfo(r.proposedName).fileName());
    // Room for the name, type and date columns.
    dlg.resize(dlg.sizeHint().expandedTo(QSize(720, 440)));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

} // namespace

Answer QtDialogs::message(const MessageRequest& r)
{
    QMessageBox box(activeParent());
    box.setWindowTitle(r.title.isEmpty() ? programTitle() : r.title);
    box.setText(r.text);
    switch (r.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (r.buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Retry: return Answer::Retry;
    default:
        // Escape or the frame's close button.
        if (r.buttons == Buttons::YesNo)
            return Answer::No;
        if (r.buttons == Buttons::Ok)
            return Answer::Ok;
        return Answer::Cancel;
    }
}

std::optional<QString> QtDialogs::openFile(const FileRequest& r)
{
    return runFileDialog(r, false);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& r)
{
    return runFileDialog(r, true);
}

std::optional<QFont> QtDialogs::chooseFont(const QFont& initial)
{
    return runFontDialog(initial, activeParent());
}

bool QtDialogs::printSetup(QPrinter& printer)
{
    QPrintDialog dlg(&printer, activeParent());
    // The dialog offers printing to a file as well.
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    // A setup only takes the choices: nothing is printed on accepting.
    for (QDialogButtonBox* buttons : dlg.findChildren<QDialogButtonBox*>()) {
        // The accept button gets the Chinese label for OK.
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("确定"));
    }
    return dlg.exec() == QDialog::Accepted;
}

bool QtDialogs::clipboardHasText()
{
    const QMimeData* d = QApplication::clipboard()->mimeData();
    // mimeData may be null, which counts as no text.
    return d && d->hasText();
}

QString QtDialogs::clipboardText()
{
    return QApplication::clipboard()->text();
}

void QtDialogs::setClipboardText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

void QtDialogs::clearClipboard()
{
    QApplication::clipboard()->clear();
}

namespace {

// Texts of Qt's own dialogs that its Chinese catalogue lacks (the type
// column of the file dialog). Asked after Qt's catalogues.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Looks up "context|source": ("QAbstractFileIconProvider", "Folder") gives "文件夹". Anything
    // else yields an empty string, so Qt keeps its source text. The disambiguation and plural
    // count are not used.
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        static const QHash<QByteArray, QString> table = {
            {"QAbstractFileIconProvider|Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider|Drive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider|File", QStringLiteral("文件")},
            {"QAbstractFileIconProvider|Unknown", QStringLiteral("未知")},
        };
        return table.value(QByteArray(context) + '|' + source);
    }
    // A QTranslator with no loaded catalogue reports itself empty; this one has its texts built
    // in.
    bool isEmpty() const override { return false; }
};

} // namespace

void installChineseTranslation()
{
    // Later calls return at once, so no translator is installed twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Dates, sizes and file types in Qt's dialogs read as in Chinese too.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Installed first, so asked last.
    QCoreApplication::installTranslator(new MissingQtTexts(qApp));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Both catalogues come from Qt's translations folder. One that fails to load is deleted, not
    // installed. Being installed later, qt_zh_CN is asked before qtbase_zh_CN.
    for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto* t = new QTranslator(qApp);
        if (t->load(QString::fromLatin1(name), dir))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

} // namespace platform
