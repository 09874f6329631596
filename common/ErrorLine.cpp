/*
 * Formats report numbers with a leading blank for values of zero and above: signedText(5) gives "
 * 5", and ErrorLine(3, 12, m) joins " 3", TAB, "第 12行", TAB, m.
 */
#include "common/ErrorLine.h"

namespace errorreport {

QString signedText(std::int32_t n)
{
    return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n);
}

QString ErrorLine(int number, std::int32_t lineNumber, QStringView message)
{
    QString s;
    s.reserve(24 + message.size());
    s += signedText(number);
    s += QLatin1Char('\t');
    s += QChar(u'第');
    s += signedText(lineNumber);
    s += QChar(u'行');
    s += QLatin1Char('\t');
    s += message;
    return s;
}

} // namespace errorreport
