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
//
// The compositor keeps no modifier state for a virtual keyboard, so the client follows
// its own keys through xkbcommon and reports the modifiers and layout after each one.

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

[[noreturn]] void die(const std::string& message) {
    std::cerr << "virtual_keyboard: " << message << '\n';
    std::exit(1);
}

xkb_keymap* standardKeymap(xkb_context* context, const std::string& layouts) {
    const xkb_rule_names names = {"evdev", "pc105", layouts.c_str(), "", ""};
    return xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

xkb_keymap* keymapFromFile(xkb_context* context, const char* path) {
    std::ifstream file(path);
    if (!file) die(std::string("cannot read ") + path);
    std::stringstream text;
    text << file.rdbuf();
    return xkb_keymap_new_from_string(context, text.str().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                      XKB_KEYMAP_COMPILE_NO_FLAGS);
}

// The keymap goes to the compositor as a shared-memory file holding its text.
void uploadKeymap(zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap) {
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("numeon-e2e-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) die("cannot write the keymap");
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
    close(fd);
    std::free(text);
}

class Keyboard {
public:
    Keyboard(wl_display* display, zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap)
        : display_(display), keyboard_(keyboard), keymap_(keymap), state_(xkb_state_new(keymap)) {}

    void key(std::uint32_t keycode, bool down) {
        zwp_virtual_keyboard_v1_key(keyboard_, millisecondsSinceStart(), keycode - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state_, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        sendModifiers();
    }

    void group(std::uint32_t layout) {
        if (layout >= xkb_keymap_num_layouts(keymap_)) die("no layout " + std::to_string(layout));
        xkb_state_update_mask(state_, mods(XKB_STATE_MODS_DEPRESSED), mods(XKB_STATE_MODS_LATCHED),
                              mods(XKB_STATE_MODS_LOCKED), 0, 0, layout);
        sendModifiers();
    }

    void numLock(bool on) {
        if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_NUM, XKB_STATE_MODS_LOCKED) == on) return;
        const xkb_keycode_t numLockKey = keycodeOf(XKB_KEY_Num_Lock);
        key(numLockKey, true);
        key(numLockKey, false);
    }

    // Waits until the compositor has handled every request sent so far.
    void sync() {
        if (wl_display_roundtrip(display_) < 0) die("the compositor closed the connection");
    }

private:
    std::uint32_t mods(xkb_state_component component) const { return xkb_state_serialize_mods(state_, component); }

    void sendModifiers() {
        zwp_virtual_keyboard_v1_modifiers(keyboard_, mods(XKB_STATE_MODS_DEPRESSED), mods(XKB_STATE_MODS_LATCHED),
                                          mods(XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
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
    xkb_state* state_;
};

}  // namespace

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

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list-keys") == 0) {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_keymap* keymap = standardKeymap(context, "us");
        if (!keymap) die("the keymap does not compile");
        listKeys(keymap);
        return 0;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) die("no Wayland display");
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) die("the compositor offers no seat or no virtual keyboards");

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "--keymap") == 0) {
        keymap = keymapFromFile(context, argv[2]);
    } else if (argc <= 2) {
        keymap = standardKeymap(context, argc == 2 ? argv[1] : "us,ru");
    } else {
        die("usage: virtual_keyboard [LAYOUTS] | --keymap FILE");
    }
    if (!keymap) die("the keymap does not compile");

    auto* device = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.manager, globals.seat);
    uploadKeymap(device, keymap);
    Keyboard keyboard(display, device, keymap);
    keyboard.sync();
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command, argument;
        words >> command >> argument;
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
    zwp_virtual_keyboard_v1_destroy(device);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
}
