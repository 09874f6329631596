#pragma once
// The value of one hexadecimal digit.

#include <QChar>

namespace hexdigit {

// "0"-"9" and "A"-"F" (and "a"-"f" when lowerCase is true) give their
// value; any other character gives -1.
inline int value(QChar c, bool lowerCase = false)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (lowerCase && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace hexdigit
