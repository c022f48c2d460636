#pragma once

namespace vdz {

// Without a session bus, libdbus starts one of its own (dbus-launch) for the
// first part of the program that asks for it, and that bus outlives the
// catalog. Given none, the catalog goes without.
class SessionBus {
public:
    // When no bus is given (DBUS_SESSION_BUS_ADDRESS) nor lies where libdbus
    // looks ($XDG_RUNTIME_DIR/bus), points the address at nothing, so that
    // none is launched; what the catalog starts inherits it. True when it did.
    static bool keepFromLaunching();

    // The address that leads nowhere.
    static constexpr const char* kNowhere = "unix:path=/dev/null";
};

}  // namespace vdz
