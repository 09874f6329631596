/*
 * Helpers shared by the Jet library tests: equality and short gtest printers for records and
 * versions, a builder of plausible records, a Database builder, and functions that write a
 * database to disk and read a file back as bytes.
 */
#pragma once
// Subroutine libraries made by our writer at run time, for the reader and
// browser tests.

#include "codeaids/JetWriter.h"
#include "codeaids/StarterLibrary.h"
#include "codeaids/SubroutineLibrary.h"
#include "support/QtPrint.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace codeaids {
// Compares all six text fields through QString equality, which counts a null string equal to an
// empty one; that is why NULL columns read back match cleared expected fields.
inline bool operator==(const SubroutineRecord& a, const SubroutineRecord& b)
{
    return a.ml == b.ml && a.rk == b.rk && a.ck == b.ck && a.qv == b.qv && a.dz == b.dz &&
           a.cx == b.cx;
}
// Prints only the name, the first 20 characters of rk and the length of cx, so a 20,000-character
// source does not flood a failure message.
inline void PrintTo(const SubroutineRecord& r, std::ostream* os)
{
    *os << "{" << r.ml.toStdString() << " | " << r.rk.left(20).toStdString() << " | cx "
        << r.cx.size() << " chars}";
}
} // namespace codeaids

namespace jet {
inline void PrintTo(Version v, std::ostream* os)
{
    *os << (v == Version::Jet3 ? "Jet3" : "Jet4");
}
} // namespace jet

namespace librarytest {

using codeaids::SubroutineRecord;

// The tag defaults to the name and is embedded in rk, ck and cx, so two records with one name but
// different tags still compare unequal.
inline SubroutineRecord record(const QString& ml, const QString& tag = QString())
{
    const QString t = tag.isEmpty() ? ml : tag;
    return {ml, QStringLiteral("入口：R2R3 为") + t, QStringLiteral("出口：R4R5 为") + t,
            QStringLiteral("A、B、PSW"), QStringLiteral("2 字节"),
            QStringLiteral(";") + t + QStringLiteral("\r\n\tMOV\tA,R3\r\n\tRET")};
}

// Fields not set here, such as the creation date, keep their defaults; callers that need them set
// them afterwards.
inline jet::Database database(jet::Version v, const QList<jet::Table>& tables,
                              const QString& password = QString())
{
    jet::Database db;
    db.version = v;
    db.password = password;
    db.tables = tables;
    return db;
}

// A failed ASSERT_TRUE in this void helper returns only from the helper, so the calling test goes
// on and then finds no file or an empty one.
inline void writeLibrary(const QString& path, const jet::Database& db)
{
    QString error;
    ASSERT_TRUE(jet::writeFile(path, db, &error)) << error.toStdString();
}

// Gives an empty array when the file cannot be opened, so callers see a failed parse rather than a
// crash.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace librarytest
