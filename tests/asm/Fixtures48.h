#pragma once
// The two MCS-48 sources of the golden run fixtures (lines end "\n"), shared
// with the porting tests, which port them to MCS-51.

namespace fixtures48 {

inline constexpr const char* Success =
    "start: mov a,#0ffh\n"
    "       ; wait\n"
    "loop:  djnz r2,loop\n"
    "       jmp start\n"
    "       org 100h\n"
    "tab:   db 1,2,3,4,5\n"
    "x:     equ 20h\n"
    "y:     equ\n"
    "       call tab\n"
    "       jb3 loop2\n"
    "loop2: nop\n"
    "       end\n";

inline constexpr const char* Errors =
    "a: nop\n"
    "a: inc a\n"
    "   ins a,bus\n"
    "   mov a,#100h\n"
    "   jz nowhere\n"
    "   clr x\n"
    "   db 300,5\n"
    "   mov a,pc\n"
    "   end\n";

} // namespace fixtures48
