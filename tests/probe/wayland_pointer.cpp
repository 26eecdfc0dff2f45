// Gives the seat of a wlroots compositor a pointer for as long as it runs, through the compositor's virtual pointer
// protocol: a headless compositor has no input device, and its clients get no pointer until the seat has one. The
// compositor's own commands then move it and press its buttons. Prints "ready" once the compositor has the pointer,
// and ends when the compositor goes.

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// No Debian package has the protocol's description, so its two interfaces are declared here, each request in its
// place on the wire. Only the manager's first request is ever sent.
const wl_message kPointerRequests[] = {
    {"motion", "uff", nullptr},   {"motion_absolute", "uuuuu", nullptr},
    {"button", "uuu", nullptr},   {"axis", "uuf", nullptr},
    {"frame", "", nullptr},       {"axis_source", "u", nullptr},
    {"axis_stop", "uu", nullptr}, {"axis_discrete", "uufi", nullptr},
    {"destroy", "", nullptr},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, std::size(kPointerRequests),
                                        kPointerRequests,          0, nullptr};
const wl_interface* kCreationTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {{"create_virtual_pointer", "?on", kCreationTypes}, {"destroy", "", nullptr}};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, std::size(kManagerRequests), kManagerRequests, 0, nullptr};
constexpr std::uint32_t kCreateVirtualPointer = 0;

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t /*version*/) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.seat) {
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, kManagerInterface.name) == 0 && !globals.manager) {
        globals.manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
    }
}

void withdraw(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener = {announce, withdraw};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::perror("cannot connect to the compositor");
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fputs("the compositor has no seat or no virtual pointers\n", stderr);
        return 1;
    }
    wl_proxy_marshal_flags(globals.manager, kCreateVirtualPointer, &kPointerInterface, 1, 0, globals.seat, nullptr);
    if (wl_display_roundtrip(display) < 0) {
        std::perror("the compositor refused the pointer");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
