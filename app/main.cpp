/*
 * Installs the Chinese translation, shows the MDIForm1 window and runs Qt's event loop.
 */
#include <QApplication>

#include "platform/QtDialogs.h"
#include "shell/MDIForm1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::installChineseTranslation();
    MDIForm1 w;
    w.show();
    return app.exec();
}
