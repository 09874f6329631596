#include <QApplication>
#include <gtest/gtest.h>

#include "support/ScriptedDialogs.h"

int main(int argc, char** argv)
{
    // Headless by default (test discovery also runs this main), on a
    // screen as wide as the one the tests pretend (1280 pixels), with
    // windows that have no frame of their own, as under Xvfb.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OSTRELIN_TEST_SUPPORT "/screen-1280x1024.json");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ostrelin::test::installScriptedDialogs();
    return RUN_ALL_TESTS();
}
