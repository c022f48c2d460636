#pragma once

#include <filesystem>

#include "options/detached_program_starter.h"
#include "platform/qt/qt_file_open_dialog.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/services.h"

namespace vdz {

// The platform layers the program runs with, made in this one place for the
// program, the benchmark and the screenshot tools.
class ProductionServices {
public:
    // programDir: where the options file lives (the program's own folder in a real run).
    explicit ProductionServices(const std::filesystem::path& programDir);
    ProductionServices(const ProductionServices&) = delete;
    ProductionServices& operator=(const ProductionServices&) = delete;

    const Services& services() const { return services_; }

private:
    QtMessageBox messages_;
    QtFileOpenDialog fileDialog_;
    DetachedProgramStarter starter_;
    Services services_;
};

}  // namespace vdz
