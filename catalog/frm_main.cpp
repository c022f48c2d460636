#include "catalog/frm_main.h"

namespace vdz {

frmMain::frmMain(const Services& services, QWidget* parent) : QMainWindow(parent), services_(services) {}
frmMain::~frmMain() = default;
void frmMain::Load() {}
void frmMain::GetPath() {}
void frmMain::GetOptions() {}

}  // namespace vdz
