#pragma once
// The token scan shared by DB/DW and statement sizing: TAB, blank and ","
// end a token, runs of them count once, ";" or "；" ends the text.

#include <QStringView>

namespace asmcore {

// Calls f(token) for each token in order; returns the index just after the
// stop character, or text.size() when the text ran out.
template <typename F>
qsizetype forEachToken(QStringView text, F&& f)
{
    qsizetype start = -1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        const bool stop = c == u';' || c == u'；';
        if (stop || c == u'\t' || c == u' ' || c == u',') {
            if (start >= 0) {
                f(text.mid(start, i - start));
                start = -1;
            }
            if (stop)
                return i + 1;
        } else if (start < 0) {
            start = i;
        }
    }
    if (start >= 0)
        f(text.mid(start));
    return size;
}

} // namespace asmcore
