/*
 * Turns subroutine records into a Jet table with one TEXT name column and five MEMO columns, and
 * parses the repository's text form into such records. parseLibrarySource walks the lines once,
 * holding a pointer to the field being filled and the lines gathered for it; each "@@ " header
 * flushes the gathered lines into the old field before it points at the new one. Records are
 * appended to the caller's list, so what it already holds stays, and a failure partway leaves the
 * records parsed so far in it.
 */
#include "codeaids/StarterLibrary.h"

#include <QStringList>

namespace codeaids {

jet::Table libraryTable(const QString& name, const QList<SubroutineRecord>& records)
{
    jet::Table t;
    t.name = name;
    t.columns = {{QStringLiteral("ml"), jet::ColumnType::Text},
                 {QStringLiteral("rk"), jet::ColumnType::Memo},
                 {QStringLiteral("ck"), jet::ColumnType::Memo},
                 {QStringLiteral("qv"), jet::ColumnType::Memo},
                 {QStringLiteral("dz"), jet::ColumnType::Memo},
                 {QStringLiteral("cx"), jet::ColumnType::Memo}};
    // Each record becomes one row of non-NULL texts in ml, rk, ck, qv, dz, cx order, matching the
    // column order above, and rows keep the records' order.
    for (const SubroutineRecord& r : records)
        t.rows.append(jet::textRow({r.ml, r.rk, r.ck, r.qv, r.dz, r.cx}));
    return t;
}

bool parseLibrarySource(const QString& text, QList<SubroutineRecord>& records, QString* error)
{
    const auto fail = [error](int line, const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };
    // Splitting on LF and chopping one trailing CR accepts both LF and CR LF sources; close
    // rejoins the lines with CR LF.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    QString* field = nullptr;
    QStringList body;
    // Trailing lines that are empty or whitespace only are dropped before the join, so the lines
    // "a", "b", "" become "a\r\nb".
    const auto close = [&] {
        while (!body.isEmpty() && body.last().trimmed().isEmpty())
            body.removeLast();
        if (field)
            *field = body.join(QStringLiteral("\r\n"));
        body.clear();
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.startsWith(QLatin1String("@@ "))) {
            close();
            const QString name = l.mid(3).trimmed();
            if (name == QLatin1String("ml")) {
                // Only "@@ ml" opens a record; any other header fills a field of the last record,
                // so a repeated header replaces that field's earlier text.
                records.append(SubroutineRecord{});
            } else if (records.isEmpty()) {
                return fail(i + 1, QStringLiteral("a routine starts with @@ ml"));
            }
            SubroutineRecord& r = records.last();
            if (name == QLatin1String("ml"))
                field = &r.ml;
            else if (name == QLatin1String("rk"))
                field = &r.rk;
            else if (name == QLatin1String("ck"))
                field = &r.ck;
            else if (name == QLatin1String("qv"))
                field = &r.qv;
            else if (name == QLatin1String("dz"))
                field = &r.dz;
            else if (name == QLatin1String("cx"))
                field = &r.cx;
            else
                return fail(i + 1, QStringLiteral("unknown field %1").arg(name));
            continue;
        }
        if (!field) {
            if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#')))
                continue;
            return fail(i + 1, QStringLiteral("text before the first routine"));
        }
        body.append(l);
    }
    close();
    // A name of several lines contains CR after the join, and an empty name is also rejected; the
    // reported line is the line count, not the routine's own line.
    for (const SubroutineRecord& r : records) {
        if (r.ml.isEmpty() || r.ml.contains(QLatin1Char('\r')))
            return fail(lines.size(), QStringLiteral("a routine name must be one line"));
    }
    return true;
}

} // namespace codeaids
