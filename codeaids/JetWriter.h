#pragma once
// Writes a new Jet4 or Jet3 database of text tables: page 0 (with an
// optional password), the system catalog, and for each table its
// definition, usage maps, data pages and long-value pages. Rows keep the
// given order. Nothing else on the system creates .mdb files.

#include "codeaids/JetFormat.h"

#include <QList>
#include <QString>
#include <optional>

namespace jet {

enum class ColumnType { Text, Memo };   // TEXT(255) and MEMO

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
};

// nullopt is a NULL field.
using Cell = std::optional<QString>;
using Row = QList<Cell>;

struct Table {
    QString name;
    QList<Column> columns;
    QList<Row> rows;
};

struct Database {
    Version version = Version::Jet4;
    QString password;                // empty: no password
    double created = 45292.0;        // creation date (OLE date), 2024-01-01
    QList<Table> tables;
};

// A row of non-NULL texts.
Row textRow(const QStringList& texts);

// The file's bytes; empty with a reason when the database cannot be
// written as asked (a text over 255 characters, a name or password that
// does not fit, a row wider than its table).
QByteArray build(const Database& db, QString* error = nullptr);

// Builds and writes the file in one replace; false with a reason.
bool writeFile(const QString& path, const Database& db, QString* error = nullptr);

} // namespace jet
