#pragma once
// Digit reading shared by the simulator's text routines.

#include <QChar>

namespace sim {

// "A"-"F" count 10-15, "0"-"9" their value, anything else 0.
inline int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    return 0;
}

} // namespace sim
