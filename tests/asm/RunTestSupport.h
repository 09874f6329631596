#pragma once
// Helpers of the assembly-run tests: a scratch folder, GBK files and
// readable printing of file bytes.

#include "common/TextFile.h"
#include "support/QtPrint.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>


namespace runtest {

// File bytes shown as text with visible TAB, CR and LF.
inline std::string visible(const QByteArray& bytes)
{
    QString s;
    for (const QChar c : textfile::decodeGbk(bytes)) {
        if (textfile::isRawByteChar(c))
            s += QStringLiteral("\\x%1").arg(textfile::rawByte(c), 2, 16, QLatin1Char('0'));
        else
            s += c;
    }
    s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n\n"));
    return s.toStdString();
}

// Byte-exact comparison that reports both files readably.
inline ::testing::AssertionResult sameBytes(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got:\n" << visible(actual) << "\nexpected:\n"
                                         << visible(expected);
}

inline QByteArray gbk(const char* utf8)
{
    return textfile::encodeGbk(QString::fromUtf8(utf8));
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// "74 12 DF" -> bytes.
inline QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline const char* banner()
{
    return "  Tessaly    Corvane    Ildmar\r\n\r\n";
}

} // namespace runtest
