#pragma once
// Find by string: the text of Text1, blanks included.

#include "shell/FindDialog.h"

class cazaozf : public FindDialog {
    Q_OBJECT
public:
    static constexpr const char* Name = "cazaozf";
    cazaozf();

    void Command1_Click() override;
    void Command2_Click() override;
};
