#include "platform/Fonts.h"

#include <QFont>

namespace platform {

const QList<FontSubstitution>& fontSubstitutions()
{
    // CJK fonts whose ASCII glyphs all have one width; Noto's are exactly
    // half a Chinese character wide, so mixed columns line up too.
    static const QStringList monoCjk = {QStringLiteral("Noto Sans Mono CJK SC"),
                                        QStringLiteral("WenQuanYi Micro Hei Mono")};
    static const QStringList anyCjk =
        monoCjk + QStringList{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                              QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")};
    static const QList<FontSubstitution> table = {
        {QStringLiteral("宋体"), monoCjk},
        {QStringLiteral("SimSun"), monoCjk},
        {QStringLiteral("黑体"), monoCjk},
        {QStringLiteral("SimHei"), monoCjk},
        // The FAQ lines up its columns with blanks as well.
        {QStringLiteral("隶书"), anyCjk},
        {QStringLiteral("LiSu"), anyCjk},
    };
    return table;
}

void registerFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const FontSubstitution& s : fontSubstitutions())
        QFont::insertSubstitutions(s.family, s.standIns);
}

} // namespace platform
