#pragma once
// Find by instruction: what the user typed is put into the canonical
// layout first, so an instruction is found however it was spaced.

#include "shell/FindDialog.h"

class cazaozl : public FindDialog {
    Q_OBJECT
public:
    static constexpr const char* Name = "cazaozl";
    cazaozl();

    // Built by the last "查    找" and reused by "查找下一个".
    QString InstructionPattern;

    void Command1_Click() override;
    void Command2_Click() override;
};
