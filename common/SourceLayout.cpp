#include "common/SourceLayout.h"

#include "common/TextFile.h"

namespace sourcelayout {
namespace {

const QChar Tab(u'\t');
const QChar Blank(u' ');

bool isBlankOrTab(const QString& s)
{
    for (QChar c : s) {
        if (c != Tab && c != Blank)
            return false;
    }
    return true;
}

QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == Blank)
        ++b;
    while (e > b && s.at(e - 1) == Blank)
        --e;
    return s.mid(b, e - b);
}

} // namespace

QString upperSameLength(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

FormattedLine FormatSourceLine(const QString& raw)
{
    const QString w = upperSameLength(trimBlanks(raw));
    if (w.isEmpty() || isBlankOrTab(w))
        return {LineKind::Dropped, QString()};

    QString f(Tab);
    f.reserve(w.size() + 4);
    bool inComment = false;
    const qsizetype n = w.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && w.at(i) == Blank)
            ++i;
    };
    const auto appendTab = [&] {
        if (!f.endsWith(Tab))
            f += Tab;
    };
    while (i < n) {
        QChar c = w.at(i++);
        if (c == u',' || c == u'，') {
            c = u',';
            skipBlanks();
        } else if (c == u';' || c == u'；') {
            c = u';';
            skipBlanks();
            inComment = true;
        }
        if (c == u':' || c == u'：') {
            c = u':';
            if (!inComment) {
                skipBlanks();
                if (f.startsWith(Tab))
                    f.remove(0, 1);
                if (f.endsWith(Tab))
                    f.chop(1);
                f += QStringLiteral(":\t");
                continue;
            }
        }
        if (c == Blank || c == Tab) {
            skipBlanks();
            appendTab();
            continue;
        }
        if (c == u';')
            appendTab();
        f += c;
    }
    if (!inComment && f.endsWith(QStringLiteral(":\t"))) {
        f.chop(1);
        return {LineKind::LabelAlone, f};
    }
    return {LineKind::Line, f};
}

QString InstructionPattern(const QString& typed)
{
    const QString w = trimBlanks(typed);
    QString f(Tab);
    f.reserve(w.size() + 4);
    const qsizetype n = w.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && w.at(i) == Blank)
            ++i;
    };
    while (i < n) {
        QChar c = w.at(i++);
        if (c == u',' || c == u'，') {
            c = u',';
            skipBlanks();
        } else if (c == u';' || c == u'；') {
            c = u';';
            skipBlanks();
        } else if (c == u':' || c == u'：') {
            skipBlanks();
            if (!f.isEmpty())
                f.remove(0, 1);
            if (f.endsWith(Tab))
                f.chop(1);
            f += QLatin1String(":\t");
            continue;
        }
        if (c == Blank || c == Tab) {
            skipBlanks();
            if (!f.endsWith(Tab))
                f += Tab;
            continue;
        }
        f += c;
    }
    return f;
}

bool isEndLine(const QString& raw, const QString& formatted)
{
    if (formatted == QStringLiteral("\t结束"))
        return true;
    // The END statement never sits inside a comment: a comment that ends
    // with the word must not cut off the program after it.
    if (raw.contains(u';') || raw.contains(u'；'))
        return false;
    if (raw == QLatin1String("END") || raw == QLatin1String("end"))
        return true;
    return raw.endsWith(QLatin1String(" END")) || raw.endsWith(QLatin1String(" end")) ||
           raw.endsWith(QLatin1String("\tEND")) || raw.endsWith(QLatin1String("\tend"));
}

bool isEndLine(const QString& raw)
{
    return isEndLine(raw, FormatSourceLine(raw).text);
}

QString formatSourceText(const QString& text)
{
    const QStringList lines = textfile::splitLines(text);
    QString out;
    out.reserve(text.size() + text.size() / 4 + 16);
    bool ended = false;
    for (const QString& raw : lines) {
        const FormattedLine fl = FormatSourceLine(raw);
        switch (fl.kind) {
        case LineKind::Dropped: break;
        case LineKind::LabelAlone: out += fl.text; break;
        case LineKind::Line:
            out += fl.text;
            out += QLatin1String("\r\n");
            break;
        }
        if (isEndLine(raw, fl.text)) {
            ended = true;
            break;
        }
    }
    if (!ended)
        out += QLatin1String("\tEND\r\n");
    out += QLatin1String("\r\n");
    return out;
}

bool FormatSourceFile(const QString& path, QString* error)
{
    QString text;
    if (!textfile::readText(path, text, error))
        return false;
    return textfile::writeText(path, formatSourceText(text), error);
}

} // namespace sourcelayout
