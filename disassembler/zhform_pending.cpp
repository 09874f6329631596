// Workers of the tools dialog whose tools are not built yet: they do nothing.
#include "disassembler/zhform.h"

void zhform::Disassemble51() {}
void zhform::Disassemble48() {}
