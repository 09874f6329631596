// The menu items of the subroutine library browser.
#include "codeaids/syzcx.h"
#include "shell/MDIForm1.h"

void MDIForm1::zcx1_Click()
{
    syzcx::OpenLibrary(QStringLiteral("ddys"), syzcx::fixedPointTitle());
}

void MDIForm1::zcx2_Click()
{
    syzcx::OpenLibrary(QStringLiteral("fdys"), syzcx::floatingPointTitle());
}
