#include "shell/SourceLayout.h"
