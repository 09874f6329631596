/*
 * Gives each test its own temporary folder, with helpers to build paths in it, write a file and
 * return its path, read a file back, and make repeatable pseudo-random bytes from a seed.
 */
#pragma once
// A scratch folder for the code-image tools' tests.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ToolFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString file(const QString& name, const QByteArray& content) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path(name);
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        // An unopenable file reads as '<missing>', so it never equals empty expected content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Random but repeatable content.
    static QByteArray pattern(qsizetype size, int seed = 1)
    {
        QByteArray b(size, Qt::Uninitialized);
        unsigned v = unsigned(seed) * 2654435761u;
        for (char& c : b) {
            v = v * 1103515245u + 12345u;
            c = char(v >> 16);
        }
        return b;
    }
    QTemporaryDir dir;
};
