// What Qt's own parts of the program look like here: the fonts the
// windows name, the tab stops of text boxes, Qt's dialogs in Chinese and
// the folder a file dialog opens in.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/QtDialogs.h"
#include "platform/TabStops.h"
#include "support/QtPrint.h"

namespace {

struct FontRow {
    const char* family;
    bool fixedAscii;
};

void PrintTo(const FontRow& r, std::ostream* os)
{
    *os << r.family;
}

class StandIn : public ::testing::TestWithParam<FontRow> {};

// Each named font resolves to one of its stand-ins, which holds Chinese;
// the text fonts' ASCII glyphs all have one width.
TEST_P(StandIn, ResolvesToAnInstalledCjkFont)
{
    platform::registerFontSubstitutions();
    const QString family = QString::fromUtf8(GetParam().family);
    QFont f(family);
    f.setPointSizeF(10.5);
    const QString resolved = QFontInfo(f).family();
    QStringList standIns;
    for (const auto& s : platform::fontSubstitutions()) {
        if (s.family == family)
            standIns = s.standIns;
    }
    EXPECT_TRUE(standIns.contains(resolved)) << resolved.toStdString();
    const QFontMetricsF m(f);
    EXPECT_TRUE(m.inFontUcs4(U'汇'));
    if (GetParam().fixedAscii) {
        for (const char c : {'i', 'M', '0', ',', '#', ' ', ';'})
            EXPECT_DOUBLE_EQ(m.horizontalAdvance(QLatin1Char(c)), m.horizontalAdvance(QLatin1Char('W')))
                << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, StandIn,
                         ::testing::Values(FontRow{"宋体", true}, FontRow{"黑体", true},
                                           FontRow{"隶书", false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Fonts, AnInstalledFamilyIsUsedAsNamed)
{
    platform::registerFontSubstitutions();
    for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"})
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(family))).family(), QString::fromLatin1(family));
}

// In a font with fixed-width ASCII, eight letters reach the stop exactly,
// CJK fonts included (their wide glyphs do not count).
template <class Box>
void expectEightAverageWidths()
{
    Box box;
    platform::keepTabStops(&box);
    for (const char* family : {"DejaVu Sans Mono", "Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono"}) {
        QFont f{QString::fromLatin1(family)};
        f.setPointSize(14);
        box.setFont(f);
        EXPECT_NEAR(box.tabStopDistance(), QFontMetricsF(box.font()).horizontalAdvance(QStringLiteral("MOVX@DPT")),
                    0.01)
            << family;
    }
    QFont larger = box.font();
    larger.setPointSize(28);
    box.setFont(larger);
    EXPECT_NEAR(box.tabStopDistance(), QFontMetricsF(larger).horizontalAdvance(QStringLiteral("MOVX@DPT")), 0.01)
        << "follows the font";
}

TEST(TabStops, BoxesStopEveryEightLatinLettersAndFollowTheFont)
{
    expectEightAverageWidths<QPlainTextEdit>();
    expectEightAverageWidths<QTextEdit>();
}

struct FolderRow {
    const char* name;
    const char* proposed;   // "%D" stands for the scratch folder
    const char* document;
    const char* folder;     // expected; empty: Qt's own default
};

void PrintTo(const FolderRow& r, std::ostream* os)
{
    *os << r.name;
}

class DialogFolder : public ::testing::TestWithParam<FolderRow> {
protected:
    void TearDown() override { platform::setDocumentPathSource(nullptr); }
};

TEST_P(DialogFolder, IsThatOfTheGivenPathElseOfTheOpenDocument)
{
    const FolderRow& r = GetParam();
    const QString document = QString::fromLatin1(r.document);
    platform::setDocumentPathSource([document] { return document; });
    platform::FileRequest request;
    request.proposedName = QString::fromLatin1(r.proposed);
    EXPECT_EQ(platform::fileDialogFolder(request), QString::fromLatin1(r.folder));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogFolder,
    ::testing::Values(FolderRow{"GivenPath", "/src/a.asm", "/doc/b.asm", "/src"},
                      FolderRow{"GivenNameOnly", "a.lst", "/doc/b.asm", "/doc"},
                      FolderRow{"NothingGiven", "", "/doc/b.asm", "/doc"},
                      FolderRow{"NoDocument", "", "", ""},
                      FolderRow{"UntitledDocument", "a.bin", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt's own file dialog: in Chinese, down to the type of a folder, and in
// the folder of the path it is given.
TEST(QtFileDialog, SpeaksChineseAndOpensInTheGivenFolder)
{
    platform::installChineseTranslation();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QString seenFolder, seenType, seenLookIn;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seenFolder = dlg->directory().absolutePath();
        auto* model = dlg->findChild<QFileSystemModel*>();
        if (model) {
            const QModelIndex sub = model->index(dir.filePath(QStringLiteral("sub")));
            (void)QTest::qWaitFor([&] { return !model->type(sub).isEmpty(); }, 3000);
            seenType = model->type(sub);
        }
        if (auto* l = dlg->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            seenLookIn = l->text();
        dlg->reject();
    });
    platform::QtDialogs qt;
    platform::FileRequest request;
    request.proposedName = dir.filePath(QStringLiteral("a.asm"));
    EXPECT_FALSE(qt.openFile(request).has_value());
    EXPECT_EQ(seenFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(seenType, QStringLiteral("文件夹"));
    EXPECT_EQ(seenLookIn, QStringLiteral("查找范围："));
}

// The setup only takes the printer's settings: its accept button says so.
TEST(QtPrintSetup, AcceptButtonReadsOk)
{
    platform::installChineseTranslation();
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        for (QDialogButtonBox* buttons : dlg->findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* b : buttons->buttons()) {
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    seen << b->text();
            }
        }
        dlg->reject();
    });
    platform::QtDialogs qt;
    QPrinter printer;
    EXPECT_FALSE(qt.printSetup(printer));
    EXPECT_EQ(seen, QStringList{QStringLiteral("确定")});
}

// 宋体 is not installed here: the font dialog opens on its stand-in, and
// accepting it unchanged keeps the name.
TEST(QtFontDialog, OpensOnTheStandInOfASubstitutedFamily)
{
    platform::registerFontSubstitutions();
    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(10.5);
    const QString standIn = QFontInfo(song).family();
    ASSERT_NE(standIn, QStringLiteral("宋体"));
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        shown = dlg->currentFont().family();
        dlg->accept();
    });
    platform::QtDialogs qt;
    const std::optional<QFont> chosen = qt.chooseFont(song);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(shown, standIn);
    EXPECT_EQ(chosen->family(), QStringLiteral("宋体"));
}

} // namespace
