#pragma once
// Keys typed while a screen reader listens.
//
// A screen reader sees every key before the program: it takes the keys of its own
// commands and hands the others back. Qt's accessibility bridge does this for each key
// on its own: it holds the key, asks, and delivers it when the answer comes or after
// 100 ms, whichever is first. Keys it did not hold (they were delivered at once) overtake
// the held ones; a late answer lets a screen-reader command through to the program; and
// it never tells the screen reader that Num Lock is on, so Orca took the keypad's
// operators for its review commands.
//
// The program therefore asks itself, in place of the bridge: every key typed goes into
// one queue in the order typed, the screen reader is asked about each at once (with the
// full modifier state, Num Lock included), and the queue is delivered from its head as
// the answers come, so no key can overtake another. A key the screen reader took is
// dropped, and with a press so is its release: the calculator acts on releases. Key
// state is kept by key code, and a code can mean another key from one press to the
// next (keyboards that bring a keymap of their own, as on-screen keyboards do, give
// each one the codes from 9 up), so a press starts its code afresh.
//
// Releases whose press never came. A screen reader that grabs its command keys at the
// display server (Orca 48 does, and lets go of the grab when its own modifier key is
// let go) keeps the press from the program but not always the release; such a release
// is dropped. But most such releases come from keys that were down before the program
// had the keyboard: a key held while the window gets the focus, or on Wayland the key
// of a keyboard that appeared just then (a virtual keyboard that comes for one key,
// as wtype does, often arrives after its first press went out to no one). Without a
// screen reader, the calculator acts on those releases. So on Wayland only a release
// that can be one of the screen reader's commands is dropped: while its modifier is
// held, or a keypad key with Num Lock off, which Orca takes as its review commands. On
// X11, where Orca 48 grabs its modifier key as well, so that the program cannot tell,
// and where no keyboard arrives with a key down, every such release is dropped.
//
// Late verdicts. The accessibility registry, which passes the question on, waits 3 s for
// the screen reader and then answers "not taken" on its behalf (Orca 43 answers only
// once the command has run, and some commands, such as its mouse clicks, take longer; a
// screen reader busy with another program, stuck or stopped answers later still). Such
// an answer says nothing about the key, and neither does no answer at all within
// kVerdictWaitMs. The screen reader may have run a command with the key, so a key that
// could be one of its commands is then treated as taken: a late verdict never turns a
// screen reader's command into a calculator command. Any other key is the calculator's,
// so no key typed while the screen reader is stuck is lost. Orca binds no command to a
// key without its modifier (Insert, the keypad's Insert, Caps Lock), except in its
// desktop layout the keypad's keys when their event does not carry Num Lock (its review,
// mouse and "where am I" commands; it leaves keypad keys that carry Num Lock alone). So
// the keys that could be commands are those modifier keys, keypad keys without Num Lock,
// and the chords below.
//
// Chords of the screen reader's own modifier. Orca 48 is not asked about keys: it grabs
// its commands at the display server, and only once it has seen its modifier key go
// down. A key that follows the modifier faster than Orca notices it reaches the program
// whole (Caps Lock+Return ran "="). No one types into a calculator with Caps Lock or
// Insert held down, so while one of them is held every other key is left to the screen
// reader, whatever the answer about it.

#include <QDBusConnection>
#include <QDBusError>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/x11_keyboard.hpp"

namespace numeon {

// A key as the accessibility bus describes it to a screen reader (the AT-SPI device
// event): its X key symbol, key code, modifier state and text.
struct AtspiKeyEvent {
    std::uint32_t type = 0;  // 0 press, 1 release
    std::int32_t id = 0;     // key symbol
    std::int32_t hardwareCode = 0;
    std::int32_t modifiers = 0;  // AT-SPI modifier bits
    std::int32_t timestamp = 0;
    QString text;
    bool isText = false;
};

// AT-SPI modifier bits: the eight X core modifiers keep their places (Shift, Lock,
// Control, Mod1..Mod5), Num Lock has a bit of its own.
inline constexpr std::int32_t kAtspiNumLock = 1 << 14;

AtspiKeyEvent DescribeKeyForScreenReader(const QKeyEvent& key);

// How long the registry waits for the screen reader before it answers "not taken", a
// little less for the time the question takes to get there; and how long the program
// waits for the registry.
inline constexpr int kRegistryWaitMs = 2900;
inline constexpr int kVerdictWaitMs = 4000;

// Whether a screen reader could take the key for one of its commands without a modifier
// held with it: the press of one of its modifier keys, or of a keypad key without Num
// Lock.
bool MayBeScreenReaderCommand(const QKeyEvent& key);

enum class Verdict { Pending, Deliver, Drop };
// The verdict on a key from the registry's answer and the time it took.
Verdict VerdictOnAnswer(bool taken, qint64 elapsedMs, bool mayBeCommand);
// The verdict on a key whose question failed.
Verdict VerdictOnError(const QDBusError& error, bool mayBeCommand);

// Whether a screen reader that grabs keys at the display server may have kept the press
// of this release from the program: its modifier is held, or the key is on the keypad
// and Num Lock is off.
bool ReleaseMayFollowGrabbedPress(const QKeyEvent& release, bool readerModifierHeld);

// Tells the keys pressed while a screen reader's modifier is held: Caps Lock (Orca's
// laptop layout) or Insert, on the main block or the keypad (its desktop layout).
//
// The modifier's release does not always come: when the screen reader's grab has taken
// the key pressed with it and that key is still down, the grab takes the modifier's
// release too. So before a press counts as a chord, the display server is asked whether
// the modifier is still down, where it can tell (X11).
class ScreenReaderChords {
public:
    // Whether the key of a key code is held down now; nothing when no one can tell.
    using KeyIsDown = std::function<std::optional<bool>(quint32 keycode)>;
    explicit ScreenReaderChords(KeyIsDown keyIsDown = x11KeyIsDown) : keyIsDown_(std::move(keyIsDown)) {}

    // Notes a key going down or up; true for a press made while a modifier is held.
    bool pressedUnderModifier(const QKeyEvent& key);
    // Whether a modifier is held as far as the program has seen: its press came and its
    // release has not. Not the server's word now: a key let go together with the modifier
    // (Insert+1 typed fast, the 1 grabbed by the screen reader) sends its release before
    // the modifier's, but by the time the program reads that release the server already
    // has the modifier up. A release the grab took is forgotten at the next press.
    bool modifierHeld() const { return !heldModifiers_.isEmpty(); }
    // The program lost the keyboard: a modifier let go elsewhere sends it no release.
    void forgetHeldModifiers() { heldModifiers_.clear(); }

private:
    void forgetModifiersLetGoUnseen();

    KeyIsDown keyIsDown_;
    QSet<quint32> heldModifiers_;  // key codes
};

class ScreenReaderKeyQueue : public QObject {
public:
    // Takes a key typed by the user while a screen reader listens, or a shortcut check
    // that would let its key overtake those still waiting; false for every other event,
    // which goes its usual way.
    bool take(QObject* receiver, QEvent* event);

private:
    struct Key {
        std::uint64_t serial;
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
        Verdict verdict = Verdict::Pending;
        bool pressUnseen = false;  // a release whose press a screen reader may have grabbed
        bool chord = false;        // pressed while the screen reader's modifier was held
    };

    bool listening() const;
    void ask(std::uint64_t serial, const QKeyEvent& key);
    void decide(std::uint64_t serial, Verdict verdict);
    void deliverDecided();

    std::deque<Key> queue_;
    std::uint64_t nextSerial_ = 0;
    QSet<quint32> takenPresses_;  // key codes whose press the screen reader kept
    QSet<quint32> pressedKeys_;   // key codes pressed and not yet released
    ScreenReaderChords chords_;
};

}  // namespace numeon
