// The program's own icon on the frame and its windows, and a disabled
// form, plainly greyed, for every toolbar picture.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>

#include "ShellFixture.h"
#include "shell/ProgramIcon.h"
#include "shell/frmAbout.h"

using namespace shelltest;

namespace {

TEST_F(ShellTest, ProgramAndWindowsShowTheProgramsOwnIcon)
{
    // Equal cacheKey values below mean the application, the frame and a new editor all hold this
    // very icon, not just one that looks alike; each of the three sizes must come out exactly
    // square.
    const QIcon own = programicon::icon();
    ASSERT_FALSE(own.isNull());
    for (int size : {16, 32, 48})
        EXPECT_EQ(own.pixmap(size).size(), QSize(size, size));
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), own.cacheKey());
    EXPECT_EQ(frame().windowIcon().cacheKey(), own.cacheKey());
    frame().show();
    frame().new2_Click();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->windowIcon().cacheKey(), own.cacheKey());
    frame().about_Click();
    const QLabel* pic = wm().ifLoaded<frmAbout>()->findChild<QLabel*>(QStringLiteral("picIcon"));
    ASSERT_NE(pic, nullptr);
    // The About picture is compared pixel for pixel with the icon drawn at the label's own size,
    // so a different or differently scaled image fails.
    EXPECT_EQ(pic->pixmap().toImage(), own.pixmap(pic->size()).toImage());
}

TEST_F(ShellTest, EveryToolbarPictureHasAGreyedDisabledForm)
{
    int pictures = 0;
    for (const QString& n : frame().commandNames()) {
        QAbstractButton* b = frame().button(n);
        // Commands with no button, or whose button has no icon, are neither checked nor counted.
        if (!b || b->icon().isNull())
            continue;
        ++pictures;
        SCOPED_TRACE(n.toStdString());
        const QImage on = b->icon().pixmap(b->iconSize(), QIcon::Normal).toImage();
        const QImage off = b->icon().pixmap(b->iconSize(), QIcon::Disabled).toImage();
        ASSERT_EQ(on.size(), off.size());
        EXPECT_NE(on, off);
        int shown = 0;
        for (int y = 0; y < off.height(); ++y) {
            for (int x = 0; x < off.width(); ++x) {
                const QColor c = off.pixelColor(x, y);
                // Fully transparent pixels are background and skipped; every other pixel must be
                // grey, with red equal to green equal to blue, and under half opaque, alpha below
                // 128 of 255.
                if (c.alpha() == 0)
                    continue;
                ++shown;
                EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
                EXPECT_LT(c.alpha(), 128) << x << "," << y;
            }
        }
        // Without this, an all-transparent disabled form would pass the loop having checked
        // nothing.
        EXPECT_GT(shown, 0);
    }
    // All but the font button and the simulator's "51".
    EXPECT_EQ(pictures, 13);
}

} // namespace
