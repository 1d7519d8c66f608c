// A keyboard for the Wayland end-to-end tests: joins the compositor's seat through the
// virtual-keyboard protocol with a keymap of its own choosing and plays the keys it is
// told on stdin, so the program sees the events of a physical keyboard.
//
//   virtual_keyboard [LAYOUTS]        standard pc105 keymap, e.g. "us,ru" (the default)
//   virtual_keyboard --keymap FILE    the keymap in FILE, as on-screen keyboards do
//   virtual_keyboard --list-keys      print "name keycode" for the symbols of the first
//                                     two levels of the us pc105 keymap, then exit
//
// Commands, one a line; each is answered by "ok" once the compositor has taken it:
//   down K / up K     key with the xkb keycode K (evdev code + 8, as X keycodes)
//   group N           switch to layout N of the keymap (0 = first)
//   numlock on|off    press Num Lock when its state differs
//   quit              end, as the end of the input does (other processes may still
//                     hold the input open); not answered
//
// The compositor keeps no modifier state for a virtual keyboard, so the client follows
// its own keys through xkbcommon and reports the modifiers and layout after each one.
//
// Everything it allocates is owned by a handle that releases it, and a failure unwinds
// to main, so the sanitized end-to-end run finds no leak on any path out.

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// A pointer that hands what it points at to release() when it goes.
template <class T, auto release>
struct Releaser {
    void operator()(T* p) const { release(p); }
};
template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<T, release>>;

using Context = Owned<xkb_context, xkb_context_unref>;
using Keymap = Owned<xkb_keymap, xkb_keymap_unref>;
using State = Owned<xkb_state, xkb_state_unref>;
using Display = Owned<wl_display, wl_display_disconnect>;
using Registry = Owned<wl_registry, wl_registry_destroy>;
using Seat = Owned<wl_seat, wl_seat_destroy>;
using Manager = Owned<zwp_virtual_keyboard_manager_v1, zwp_virtual_keyboard_manager_v1_destroy>;
using Device = Owned<zwp_virtual_keyboard_v1, zwp_virtual_keyboard_v1_destroy>;
void freeText(char* text) { std::free(text); }
using Text = Owned<char, freeText>;

// Ends the program through main, which reports it, once every handle has been released.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void die(const std::string& message) { throw Failure(message); }

struct Globals {
    Seat seat;
    Manager manager;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        globals->seat.reset(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 && !globals->manager) {
        globals->manager.reset(static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1)));
    }
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

Keymap standardKeymap(xkb_context* context, const std::string& layouts) {
    const xkb_rule_names names = {"evdev", "pc105", layouts.c_str(), "", ""};
    return Keymap(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

Keymap keymapFromFile(xkb_context* context, const char* path) {
    std::ifstream file(path);
    if (!file) die(std::string("cannot read ") + path);
    std::stringstream text;
    text << file.rdbuf();
    return Keymap(xkb_keymap_new_from_string(context, text.str().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// The keymap goes to the compositor as a shared-memory file holding its text.
void uploadKeymap(zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap) {
    const Text text(xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!text) die("cannot write the keymap as text");
    const std::size_t size = std::strlen(text.get()) + 1;
    const int fd = memfd_create("numeon-e2e-keymap", MFD_CLOEXEC);
    if (fd < 0) die("cannot create the keymap file");
    const bool written = write(fd, text.get(), size) == static_cast<ssize_t>(size);
    if (written)
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
    close(fd);
    if (!written) die("cannot write the keymap");
}

class Keyboard {
public:
    Keyboard(wl_display* display, zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap)
        : display_(display), keyboard_(keyboard), keymap_(keymap), state_(xkb_state_new(keymap)) {
        if (!state_) die("no keyboard state");
    }

    void key(std::uint32_t keycode, bool down) {
        zwp_virtual_keyboard_v1_key(keyboard_, millisecondsSinceStart(), keycode - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state_.get(), keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        sendModifiers();
    }

    void group(std::uint32_t layout) {
        if (layout >= xkb_keymap_num_layouts(keymap_)) die("no layout " + std::to_string(layout));
        xkb_state_update_mask(state_.get(), mods(XKB_STATE_MODS_DEPRESSED), mods(XKB_STATE_MODS_LATCHED),
                              mods(XKB_STATE_MODS_LOCKED), 0, 0, layout);
        sendModifiers();
    }

    void numLock(bool on) {
        if (xkb_state_mod_name_is_active(state_.get(), XKB_MOD_NAME_NUM, XKB_STATE_MODS_LOCKED) == on) return;
        const xkb_keycode_t numLockKey = keycodeOf(XKB_KEY_Num_Lock);
        key(numLockKey, true);
        key(numLockKey, false);
    }

    // Waits until the compositor has handled every request sent so far.
    void sync() {
        if (wl_display_roundtrip(display_) < 0) die("the compositor closed the connection");
    }

private:
    std::uint32_t mods(xkb_state_component component) const {
        return xkb_state_serialize_mods(state_.get(), component);
    }

    void sendModifiers() {
        zwp_virtual_keyboard_v1_modifiers(keyboard_, mods(XKB_STATE_MODS_DEPRESSED), mods(XKB_STATE_MODS_LATCHED),
                                          mods(XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE));
    }

    xkb_keycode_t keycodeOf(xkb_keysym_t wanted) const {
        for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap_); k <= xkb_keymap_max_keycode(keymap_); ++k) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap_, k, 0, 0, &syms) == 1 && syms[0] == wanted) return k;
        }
        die("the keymap has no such key");
    }

    static std::uint32_t millisecondsSinceStart() {
        static const auto start = std::chrono::steady_clock::now();
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }

    wl_display* display_;
    zwp_virtual_keyboard_v1* keyboard_;
    xkb_keymap* keymap_;
    State state_;
};

// The first key carrying a symbol wins, as the X11 tests read xmodmap.
void listKeys(xkb_keymap* keymap) {
    std::set<std::string> seen;
    for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap); k <= xkb_keymap_max_keycode(keymap); ++k) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, k, 0, level, &syms);
            char name[64];
            if (count != 1 || xkb_keysym_get_name(syms[0], name, sizeof name) <= 0) continue;
            if (seen.insert(name).second) std::cout << name << ' ' << k << '\n';
        }
    }
}

// Plays the commands on stdin until it ends.
void play(const char* layoutsOrNull, const char* keymapFile) {
    // Declared in the order they depend on each other, so that they go in the reverse.
    const Display display(wl_display_connect(nullptr));
    if (!display) die("no Wayland display");
    const Registry registry(wl_display_get_registry(display.get()));
    Globals globals;
    wl_registry_add_listener(registry.get(), &kRegistryListener, &globals);
    wl_display_roundtrip(display.get());
    if (!globals.seat || !globals.manager) die("the compositor offers no seat or no virtual keyboards");

    const Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) die("no xkb context");
    const Keymap keymap = keymapFile ? keymapFromFile(context.get(), keymapFile)
                                     : standardKeymap(context.get(), layoutsOrNull ? layoutsOrNull : "us,ru");
    if (!keymap) die("the keymap does not compile");

    Device device(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.manager.get(), globals.seat.get()));
    uploadKeymap(device.get(), keymap.get());
    Keyboard keyboard(display.get(), device.get(), keymap.get());
    keyboard.sync();
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command, argument;
        words >> command >> argument;
        if (command == "quit") break;
        if (command == "down" || command == "up") {
            keyboard.key(static_cast<std::uint32_t>(std::stoul(argument)), command == "down");
        } else if (command == "group") {
            keyboard.group(static_cast<std::uint32_t>(std::stoul(argument)));
        } else if (command == "numlock") {
            keyboard.numLock(argument == "on");
        } else if (!command.empty()) {
            die("unknown command: " + line);
        }
        keyboard.sync();
        std::cout << "ok" << std::endl;
    }
    // The compositor drops the device before the connection closes.
    device.reset();
    wl_display_roundtrip(display.get());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::strcmp(argv[1], "--list-keys") == 0) {
            const Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
            if (!context) die("no xkb context");
            const Keymap keymap = standardKeymap(context.get(), "us");
            if (!keymap) die("the keymap does not compile");
            listKeys(keymap.get());
        } else if (argc == 3 && std::strcmp(argv[1], "--keymap") == 0) {
            play(nullptr, argv[2]);
        } else if (argc <= 2) {
            play(argc == 2 ? argv[1] : nullptr, nullptr);
        } else {
            die("usage: virtual_keyboard [LAYOUTS] | --keymap FILE | --list-keys");
        }
        return 0;
    } catch (const std::exception& e) {  // Failure, or a number that does not convert
        std::cerr << "virtual_keyboard: " << e.what() << '\n';
        return 1;
    }
}
