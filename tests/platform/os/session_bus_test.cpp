// A catalog given no session bus launches none.
#include "platform/os/session_bus.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace vdz::test {
namespace {

// The variable as it was, put back at the end.
class SavedVariable {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the object; the
    // string literals used here do.
    explicit SavedVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name))
            value_ = value;
    }
    // A variable that did not exist before is removed again and not left empty.
    ~SavedVariable()
    {
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

// A catalog counts as having a bus when the address is set and not empty, or when the runtime
// folder holds a bus socket. Otherwise the address is set to kNowhere and the call returns true.
TEST(SessionBus, OnlyACatalogGivenNoBusGoesWithout)
{
    SavedVariable address("DBUS_SESSION_BUS_ADDRESS");
    SavedVariable runtime("XDG_RUNTIME_DIR");
    TempDir dir;
    const std::string bus = (dir / "bus").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un place{};
    place.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the rest of place is zero, so the path
    // stays terminated.
    std::strncpy(place.sun_path, bus.c_str(), sizeof place.sun_path - 1);
    // bind creates the socket file, and it stays after the close. Nobody listens on it, so the
    // second row rests on the file being there and not on a connection.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&place), sizeof place), 0);
    ::close(fd);
    TempDir empty;

    const struct {
        const char* what;
        const char* address;
        const char* runtime;
        bool changed;
        // nullptr means the variable must still be missing afterwards.
        const char* after;
    } cases[] = {
        {"a bus given", "unix:path=/run/user/1000/bus", nullptr, false, "unix:path=/run/user/1000/bus"},
        {"a bus where libdbus looks", nullptr, dir.path().c_str(), false, nullptr},
        {"a runtime folder without a bus", nullptr, empty.path().c_str(), true, SessionBus::kNowhere},
        {"no runtime folder either", nullptr, nullptr, true, SessionBus::kNowhere},
        {"an empty address", "", nullptr, true, SessionBus::kNowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.address ? ::setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1) : ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        c.runtime ? ::setenv("XDG_RUNTIME_DIR", c.runtime, 1) : ::unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(SessionBus::keepFromLaunching(), c.changed);
        const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // Optional strings compare by content and can stand for a missing variable; plain pointers
        // would compare addresses.
        EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt,
                  c.after ? std::optional<std::string>(c.after) : std::nullopt);
    }
}

}  // namespace
}  // namespace vdz::test
