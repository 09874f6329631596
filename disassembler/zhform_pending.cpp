// Workers of the tools dialog whose tools are not built yet: they do nothing.
#include "disassembler/zhform.h"

