// The Transfer menu's only command.
#include "comm/fasong.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

void MDIForm1::send1_Click()
{
    wm().form<fasong>()->ShowWindow();
}
