#pragma once
// Shared helpers of the assembler tests.

#include "asm/AsmState.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace asmtest {

// The error text expected from messages reported on one line, numbered from `first`.
inline QString errorLines(int line, const std::vector<const char16_t*>& messages, int first = 1)
{
    QString s;
    int n = first;
    for (const char16_t* m : messages) {
        s += QLatin1Char(' ') + QString::number(n++) + QStringLiteral("\t第 ") + QString::number(line)
            + QStringLiteral("行\t") + QString::fromUtf16(m) + QStringLiteral("\r\n");
    }
    return s;
}

} // namespace asmtest
