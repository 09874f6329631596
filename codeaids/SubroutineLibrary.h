#pragma once
// The utility-subroutine library: an Access database `zcx.mdb` in the
// scratch folder, one table per library, six text fields per routine. It
// is read through libmdb, after our own checks of page 0, the file's
// length, the database password against the password setting, and the
// rows and memo headers of the catalog and of the table.

#include <QList>
#include <QString>

namespace codeaids {

// The password setting. A built-in password only guards opening (the
// pages are not encrypted), so it is a setting, never shown or logged.
inline constexpr const char* SubroutineDbPasswordKey = "SubroutineDbPassword";
inline constexpr const char* SubroutineDbPasswordDefault = "qbt5173";
void registerSubroutineSettings();
QString subroutineDbPassword();

// zcx.mdb in the scratch folder.
QString subroutineLibraryPath();

struct SubroutineRecord {
    QString ml;   // name: list entry and look-up key
    QString rk;   // entry conditions
    QString ck;   // exit state
    QString qv;   // resources used
    QString dz;   // stack needed
    QString cx;   // source text
};

struct LibraryRead {
    enum class Failure { None, Missing, Unreadable, WrongPassword, MissingTableOrField };
    Failure failure = Failure::None;
    QString what;   // the path, or the missing table ("ddys") or field ("ddys.cx")
    QList<SubroutineRecord> records;   // in the order the file delivers them

    bool ok() const { return failure == Failure::None; }
    // The information box text of a failure.
    QString message() const;
};

// The records of one table. An empty field reads as "".
LibraryRead readSubroutineTable(const QString& path, const QString& table, const QString& password);

} // namespace codeaids
