#pragma once
// Helpers of the porting tests: lines written in the tests with "\n" for
// CR LF, ported text split back into lines, readable names of rows.

#include "tools/Porting.h"

#include "support/QtPrint.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace porttest {

inline QString crlf(const char* utf8)
{
    return QString::fromUtf8(utf8).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// The lines a port wrote after the banner.
inline QStringList bodyLines(const QString& output)
{
    QStringList lines = output.split(QLatin1String("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.mid(4);
}

inline QStringList utf8Lines(const std::vector<const char*>& lines)
{
    QStringList out;
    for (const char* l : lines)
        out.append(QString::fromUtf8(l));
    return out;
}

// A row name made of letters and digits only.
inline std::string rowName(const char* name)
{
    std::string s;
    for (const char* p = name; *p; ++p)
        s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

} // namespace porttest
