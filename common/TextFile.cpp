#include "common/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace textfile {

QString decodeGbk(const QByteArray& bytes)
{
    QStringDecoder dec("GBK");
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

QByteArray encodeGbk(const QString& text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        if (text.at(i) == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            ++i;
            if (i < n && text.at(i) == QLatin1Char('\n'))
                ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool readBytes(const QString& path, QByteArray& bytes, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool readText(const QString& path, QString& text, QString* error)
{
    QByteArray bytes;
    if (!readBytes(path, bytes, error))
        return false;
    text = decodeGbk(bytes);
    return true;
}

bool readLines(const QString& path, QStringList& lines, QString* error)
{
    QString text;
    if (!readText(path, text, error))
        return false;
    lines = splitLines(text);
    return true;
}

QString joinCrLf(const QStringList& lines)
{
    QString out;
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString& l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // commit() does not report a failing final flush (a full disk), so
    // flush first and check.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool writeText(const QString& path, const QString& text, QString* error)
{
    return writeBytes(path, encodeGbk(text), error);
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    return writeText(path, joinCrLf(lines), error);
}

} // namespace textfile
