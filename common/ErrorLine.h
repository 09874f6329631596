#pragma once
// Report entries shared by the assembler's error report and the porting
// report: numbers with a blank in place of the plus sign, and the
// " n" TAB "第 m行" TAB message layout.

#include <QString>
#include <QStringView>
#include <cstdint>

namespace errorreport {

// A number as the reports write it: a blank in place of the plus sign.
QString signedText(std::int32_t n);

// " n" TAB "第 m行" TAB message (no line end).
QString ErrorLine(int number, std::int32_t lineNumber, QStringView message);

} // namespace errorreport
