// Commands whose windows are not built yet: they do nothing.
#include "shell/MDIForm1.h"
