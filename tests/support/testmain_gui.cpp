#include <QApplication>
#include <gtest/gtest.h>

#include "support/ScriptedDialogs.h"

int main(int argc, char** argv)
{
    // Headless by default: test discovery also runs this main.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ostrelin::test::installScriptedDialogs();
    return RUN_ALL_TESTS();
}
