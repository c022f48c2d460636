#pragma once

#include "catalog_fixture.h"
#include "file_bytes.h"
#include "scoped_env.h"

#include "options/detached_program_starter.h"
#include "platform/os/ascii.h"

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vdz::test {

// The catalog over one game whose Play starts a stand-in emulator of the
// test's (a shell script) through the real starter; the run logs go to a
// state folder of its own.
class RealRunFixture : public CatalogFixture {
protected:
    void SetUp() override
    {
        state_.emplace("XDG_STATE_HOME", (root_ / "state").string());
        addFiles({"Alpha.gcs"});
    }
    void TearDown() override
    {
        closeWindow();
        state_.reset();
    }

    // The emulator: writes its pid, then does `body`; stored as the Options
    // dialog stores it.
    void writeEmulator(const std::string& body) const
    {
        const std::filesystem::path emulator = gameDir_ / "arvoline.exe";
        std::ofstream(emulator) << "#!/bin/sh\necho $$ > arvoline.pid\n" << body;
        std::filesystem::permissions(emulator, std::filesystem::perms::owner_all);
        storeOptions(ascii::toUpper(emulator.string()));
    }
    pid_t startedPid() const { return static_cast<pid_t>(std::atol(readText(gameDir_ / "arvoline.pid").c_str())); }

    DetachedProgramStarter realStarter_;
    std::optional<ScopedEnv> state_;
};

}  // namespace vdz::test
