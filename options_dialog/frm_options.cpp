#include "options_dialog/frm_options.h"

#include "catalog/frm_main.h"

namespace vdz {

frmOptions::frmOptions(frmMain& catalog, const Services& services)
    : QDialog(&catalog), catalog_(catalog), services_(services) {}
frmOptions::~frmOptions() = default;
void frmOptions::FillcboFrames() {}
void frmOptions::FillcboSampleRate() {}
void frmOptions::FillcboSoundCard() {}
void frmOptions::FillcboInt() {}
void frmOptions::FillDefault() {}
void frmOptions::FillOptions() {}
void frmOptions::SaveOptions() {}
void frmOptions::CheckPath() {}

}  // namespace vdz
