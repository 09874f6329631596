#pragma once
// How the initialisation-code generator reads and writes numbers: the
// leading number of a text, rounding of counts and the number text of a
// computed rate.

#include <QString>
#include <QStringView>

namespace initcode {

// The number a text begins with. Blanks, tabs and line feeds are ignored
// anywhere; reading stops at the first character that cannot continue
// [sign] digits [. digits] [E [sign] digits]. No number reads as 0; a value
// beyond double range reads as infinite.
double leadingNumber(QStringView text);

// Nearest whole number, a half going to the even neighbour. Infinities and
// NaN pass through unchanged.
double roundHalfEven(double value);

// The number with up to 15 significant digits, "921600", "0.05",
// "298295.416666667"; a value that needs more digits takes the exponent
// form "8.33333333333333E+18", "8.33333333333333E-02".
QString numberText(double value);
// The same with one leading blank for a value that is not negative.
QString signedNumberText(double value);

// A byte as two upper-case hex digits and "H": 5 gives 05H, 253 gives FDH.
QString hex(int byte);

} // namespace initcode
