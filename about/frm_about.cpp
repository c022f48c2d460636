#include "about/frm_about.h"

namespace vdz {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {}

}  // namespace vdz
