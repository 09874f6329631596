#pragma once
// The subroutine library as tables for our Jet writer, and the text form
// in which the starter library is kept in the repository.

#include "codeaids/JetWriter.h"
#include "codeaids/SubroutineLibrary.h"

namespace codeaids {

// A library table: ml TEXT(255); rk, ck, qv, dz and cx MEMO.
jet::Table libraryTable(const QString& name, const QList<SubroutineRecord>& records);

// The text form: each routine is a run of fields, each led by a line
// "@@ ml", "@@ rk", "@@ ck", "@@ qv", "@@ dz" or "@@ cx"; "@@ ml" starts a
// routine and its field is its one-line name. A field's lines end in CR LF
// in the library; trailing empty lines are dropped. Before the first
// routine, lines starting with '#' and empty lines are comments.
bool parseLibrarySource(const QString& text, QList<SubroutineRecord>& records,
                        QString* error = nullptr);

} // namespace codeaids
