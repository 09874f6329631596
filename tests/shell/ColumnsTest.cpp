// TAB-separated columns line up in the editor and the viewer: a stop every
// eight Latin letters of the box's font, also after the font changes.

#include <QFontMetricsF>
#include <QTextBlock>

#include "ShellFixture.h"
#include "shell/assembler.h"
#include "support/TextColumns.h"

using namespace shelltest;
using ostrelin::test::columnX;
using ostrelin::test::TabbedListing;
using ostrelin::test::TabbedSource;
using ostrelin::test::lineNumberColumn;

namespace {

enum class Box { Editor, EditorAfterLargerFont, Viewer };

struct BoxRow {
    const char* name;
    Box box;
};

void PrintTo(const BoxRow& r, std::ostream* os)
{
    *os << r.name;
}

class Columns : public ShellTest, public ::testing::WithParamInterface<BoxRow> {
protected:
    // The box of the row, showing text.
    RichTextBox* show(const char* text)
    {
        frame().show();
        if (GetParam().box == Box::Viewer) {
            write(path("c.lst"), text);
            scripted().files.push_back(path("c.lst"));
            frame().lst_Click();
            return wm().ifLoaded<assembler>() ? wm().ifLoaded<assembler>()->RichTextBox1 : nullptr;
        }
        write(path("c.asm"), text);
        openFile(path("c.asm"));
        if (GetParam().box == Box::EditorAfterLargerFont) {
            QFont larger(QStringLiteral("宋体"));
            larger.setPointSize(28);
            scripted().fonts.push_back(larger);
            frame().ZT_Click();
            EXPECT_EQ(box()->font().pointSize(), 28);
        }
        box()->setText(QString::fromLatin1(text));
        return box();
    }
    static double letters(const RichTextBox* b, int n)
    {
        return QFontMetricsF(b->font()).horizontalAdvance(QString(n, QLatin1Char('M')));
    }
};

TEST_P(Columns, TextAfterTheFirstAndSecondTabStartsAtOneXOnEveryLine)
{
    RichTextBox* b = show(TabbedSource);
    ASSERT_NE(b, nullptr);
    int lines = 0;
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const qsizetype first = text.indexOf(QLatin1Char('\t'));
        const qsizetype second = text.indexOf(QLatin1Char('\t'), first + 1);
        if (first < 0 || second < 0)
            continue;
        ++lines;
        EXPECT_NEAR(columnX(b, block, first + 1), letters(b, 8), 0.5) << text.toStdString();
        EXPECT_NEAR(columnX(b, block, second + 1), letters(b, 16), 0.5) << text.toStdString();
    }
    EXPECT_EQ(lines, 8);
}

// The line numbers stand in one column whether or not the line carries an
// address. The END line has one TAB more than the others and stands a stop
// further right.
TEST_P(Columns, ListingLineNumbersStartAtOneX)
{
    RichTextBox* b = show(TabbedListing);
    ASSERT_NE(b, nullptr);
    int lines = 0;
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const qsizetype number = lineNumberColumn(text);
        if (number < 0 || text.endsWith(QLatin1String("END")))
            continue;
        ++lines;
        EXPECT_NEAR(columnX(b, block, number), letters(b, 24), 0.5) << text.toStdString();
    }
    EXPECT_EQ(lines, 8);
}

INSTANTIATE_TEST_SUITE_P(Shell, Columns,
                         ::testing::Values(BoxRow{"Editor", Box::Editor},
                                           BoxRow{"EditorAfterLargerFont", Box::EditorAfterLargerFont},
                                           BoxRow{"Viewer", Box::Viewer}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
