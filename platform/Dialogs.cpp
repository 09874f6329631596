/*
 * Sends every dialog and clipboard call to one Dialogs object: a function-local QtDialogs, or
 * whatever setDialogs installed, which is not owned and must outlive its use. File dialogs take
 * their folder from the request's absolute path, else from the document-path callback.
 */
#include "platform/Dialogs.h"

#include "platform/QtDialogs.h"

#include <QFileInfo>
#include <QStringList>

namespace platform {
namespace {
Dialogs* g_override = nullptr;

std::function<QString()>& documentPathSource()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

Dialogs& dialogs()
{
    static QtDialogs qt;
    return g_override ? *g_override : qt;
}

void setDialogs(Dialogs* d)
{
    g_override = d;
}

QString programTitle()
{
    return QStringLiteral("Ostrelin");
}

Answer msgBox(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    return dialogs().message(MessageRequest{text, title, icon, buttons});
}

// Takes the text in pairs and drops an unpaired last part. A ';' between patterns becomes a blank,
// and a description lacking its patterns in brackets gets them: "Asm|*.asm;*.a51|All (*.*)|*.*"
// gives "Asm (*.asm *.a51);;All (*.*)". Input with no full pair is returned as it stands.
QString qtFilter(const QString& vbFilter)
{
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!desc.contains(QLatin1Char('(')))
            desc += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else if (!desc.contains(patterns))
            desc = desc.left(desc.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") +
                   patterns + QLatin1Char(')');
        out << desc;
    }
    if (out.isEmpty() && !vbFilter.isEmpty())
        out << vbFilter;
    return out.join(QStringLiteral(";;"));
}

void setDocumentPathSource(std::function<QString()> source)
{
    documentPathSource() = std::move(source);
}

// A relative proposedName counts as naming no folder, so the open document's folder is used
// instead.
QString fileDialogFolder(const FileRequest& request)
{
    const QFileInfo given(request.proposedName);
    if (!request.proposedName.isEmpty() && given.isAbsolute())
        return given.absolutePath();
    const QString document = documentPathSource() ? documentPathSource()() : QString();
    const QFileInfo open(document);
    if (!document.isEmpty() && open.isAbsolute())
        return open.absolutePath();
    return QString();
}

} // namespace platform
