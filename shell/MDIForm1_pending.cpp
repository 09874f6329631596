// Commands whose windows are not built yet: they do nothing.
#include "shell/MDIForm1.h"

void MDIForm1::dasm51_Click() {}
void MDIForm1::dasm48_Click() {}
void MDIForm1::send1_Click() {}
void MDIForm1::htb_Click() {}
void MDIForm1::bth_Click() {}
void MDIForm1::bto_Click() {}
void MDIForm1::otb_Click() {}
void MDIForm1::binzh_Click() {}
void MDIForm1::dmcf_Click() {}
void MDIForm1::dmhb_Click() {}
void MDIForm1::wjbj_Click() {}
void MDIForm1::yz48_Click() {}
void MDIForm1::btlsz_Click() {}
void MDIForm1::dsqsz_Click() {}
void MDIForm1::ZDSZ_Click() {}
void MDIForm1::zcx1_Click() {}
void MDIForm1::zcx2_Click() {}
