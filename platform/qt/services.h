#pragma once

#include <filesystem>

namespace vdz {

class MessageBox;
class FileOpenDialog;
class ProgramStarter;

// The platform layers and places the windows work with; production fills it in
// main(), tests with scripted layers and a temporary program folder.
struct Services {
    MessageBox& messages;
    FileOpenDialog& fileDialog;
    ProgramStarter& starter;
    std::filesystem::path programDir;  // where the options file lives
};

}  // namespace vdz
