#pragma once
// The Chinese fonts the program's windows name, mapped onto fonts that
// are installed here. The originals have fixed-width ASCII, so columns of
// TAB- and blank-aligned text line up; the stand-ins keep that.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct FontSubstitution {
    QString family;          // as the windows name it
    QStringList standIns;    // installed fonts tried in this order
};

const QList<FontSubstitution>& fontSubstitutions();

// Registers the table with Qt's font matching. Once per program; later
// calls do nothing. A family that is installed is never substituted, so a
// font picked in the font dialog is used as picked.
void registerFontSubstitutions();

} // namespace platform
