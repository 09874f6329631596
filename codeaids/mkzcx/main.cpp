// Build-time writer of the starter subroutine library:
//   mkzcx OUT.mdb TABLE=SOURCE.txt...
// Each source is UTF-8 text in the form parseLibrarySource reads.
#include "codeaids/StarterLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The output path and at least one TABLE=SOURCE pair are needed; usage errors exit with 2, and
    // failures to read, parse or write exit with 1.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: mkzcx OUT.mdb TABLE=SOURCE.txt...\n");
        return 2;
    }
    jet::Database db;
    db.version = jet::Version::Jet4;
    for (int i = 2; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(QLatin1Char('='));
        // eq <= 0 rejects both a missing '=' (-1) and an empty table name ("=a.txt" gives 0);
        // everything after the first '=' is the source path.
        if (eq <= 0) {
            std::fprintf(stderr, "mkzcx: expected TABLE=SOURCE, got %s\n", qPrintable(args[i]));
            return 2;
        }
        const QString table = args[i].left(eq);
        const QString source = args[i].mid(eq + 1);
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "mkzcx: cannot read %s\n", qPrintable(source));
            return 1;
        }
        QList<codeaids::SubroutineRecord> records;
        QString error;
        if (!codeaids::parseLibrarySource(QString::fromUtf8(f.readAll()), records, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(error));
            return 1;
        }
        db.tables.append(codeaids::libraryTable(table, records));
    }
    QString error;
    // The file is written only after every source has parsed, so a bad source leaves no output.
    if (!jet::writeFile(args[1], db, &error)) {
        std::fprintf(stderr, "mkzcx: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
