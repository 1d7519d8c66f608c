#include "app/screen_reader_keys.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

Q_DECLARE_METATYPE(numeon::AtspiKeyEvent)

namespace numeon {

// The device event's D-Bus shape, (uiiiisb), as Qt's bridge sends it.
QDBusArgument& operator<<(QDBusArgument& argument, const AtspiKeyEvent& key) {
    argument.beginStructure();
    argument << key.type << key.id << key.hardwareCode << key.modifiers << key.timestamp << key.text << key.isText;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiKeyEvent& key) {
    argument.beginStructure();
    argument >> key.type >> key.id >> key.hardwareCode >> key.modifiers >> key.timestamp >> key.text >> key.isText;
    argument.endStructure();
    return argument;
}

namespace {

// The names screen readers know keys without text by, as Qt's bridge gives them.
struct KeyName {
    Qt::Key key;
    const char* name;
    const char* keypadName;  // with the keypad flag; nullptr: the same
};
// clang-format off
constexpr KeyName kKeyNames[] = {
    {Qt::Key_Tab,       "Tab",       nullptr},
    {Qt::Key_Backtab,   "Backtab",   nullptr},
    {Qt::Key_Control,   "Control_L", nullptr},
    {Qt::Key_Left,      "Left",      "KP_Left"},
    {Qt::Key_Right,     "Right",     "KP_Right"},
    {Qt::Key_Up,        "Up",        "KP_Up"},
    {Qt::Key_Down,      "Down",      "KP_Down"},
    {Qt::Key_Enter,     "Return",    nullptr},
    {Qt::Key_Return,    "Return",    nullptr},
    {Qt::Key_Backspace, "BackSpace", nullptr},
    {Qt::Key_Delete,    "Delete",    nullptr},
    {Qt::Key_PageUp,    "Page_Up",   "KP_Page_Up"},
    {Qt::Key_PageDown,  "Page_Down", "KP_Page_Down"},
    {Qt::Key_Home,      "Home",      "KP_Home"},
    {Qt::Key_End,       "End",       "KP_End"},
    {Qt::Key_Escape,    "Escape",    nullptr},
    {Qt::Key_Space,     "space",     nullptr},
    {Qt::Key_CapsLock,  "Caps_Lock", nullptr},
    {Qt::Key_NumLock,   "Num_Lock",  nullptr},
    {Qt::Key_Insert,    "Insert",    nullptr},
};
// clang-format on

QString textOf(const QKeyEvent& key) {
    const bool keypad = key.modifiers().testFlag(Qt::KeypadModifier);
    if (key.key() == Qt::Key_Clear && keypad) return QStringLiteral("KP_Begin");
    for (const KeyName& name : kKeyNames)
        if (name.key == key.key()) return QString::fromLatin1(keypad && name.keypadName ? name.keypadName : name.name);
    return key.text();
}

// The X core modifier masks, which the xkb state of Wayland keeps in the same places.
constexpr quint32 kShift = 0x01, kLock = 0x02, kControl = 0x04, kMod1 = 0x08, kNumLockMod2 = 0x10, kCoreModifiers = 0xff;
// The keypad's key symbols (X11 and xkbcommon alike), KP_Space to KP_Equal.
constexpr quint32 kKeysymKeypadFirst = 0xff80, kKeysymKeypadLast = 0xffbd;

std::int32_t modifiersOf(const QKeyEvent& key) {
    if (key.nativeScanCode() != 0) {
        // The state as the server reported it; the group bits above the eight modifiers
        // are not modifiers.
        const quint32 state = key.nativeModifiers() & kCoreModifiers;
        return static_cast<std::int32_t>(state) | ((state & kNumLockMod2) ? kAtspiNumLock : 0);
    }
    // A key without native data (synthesized): what Qt knows of it.
    std::int32_t state = 0;
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (mods.testFlag(Qt::ShiftModifier)) state |= kShift;
    if (mods.testFlag(Qt::ControlModifier)) state |= kControl;
    if (mods.testFlag(Qt::AltModifier)) state |= kMod1;
    return state;
}

// A keypad key whose event does not carry Num Lock: Orca's desktop layout takes those as
// its review, mouse and "where am I" commands. A key without native data has no symbol,
// and no Num Lock the screen reader is told of.
bool keypadKeyWithoutNumLock(const QKeyEvent& key) {
    const quint32 keysym = key.nativeVirtualKey();
    const bool keypad = keysym != 0 ? keysym >= kKeysymKeypadFirst && keysym <= kKeysymKeypadLast
                                    : key.modifiers().testFlag(Qt::KeypadModifier);
    return keypad && (modifiersOf(key) & kAtspiNumLock) == 0;
}

// On X11 a screen reader grabs its commands at the server, and Orca 48 its modifier key
// too, so the program may see neither the modifier nor the key, only the key's release
// (Insert+1). And there a keyboard never arrives with its first key already down, as a
// Wayland keyboard that comes for one key does. So on X11 every release whose press the
// program did not see is left to the screen reader.
bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool isKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

std::unique_ptr<QKeyEvent> copyOf(const QKeyEvent& key) {
    // A copy that Qt does not count as typed by the user, as the bridge delivers the
    // keys it hands back: nothing asks the screen reader about it again.
    auto copy = std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                            key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                                            key.isAutoRepeat(), static_cast<quint16>(key.count()), key.device());
    copy->setTimestamp(key.timestamp());
    return copy;
}

QDBusConnection accessibilityBus() { return QDBusConnection(QStringLiteral("a11y")); }

}  // namespace

AtspiKeyEvent DescribeKeyForScreenReader(const QKeyEvent& key) {
    AtspiKeyEvent described;
    described.type = key.type() == QEvent::KeyPress ? 0 : 1;
    described.id = static_cast<std::int32_t>(key.nativeVirtualKey());
    described.hardwareCode = static_cast<std::int32_t>(key.nativeScanCode());
    described.modifiers = modifiersOf(key);
    described.timestamp = static_cast<std::int32_t>(key.timestamp());
    described.text = textOf(key);
    described.isText = !described.text.isEmpty();
    return described;
}

bool MayBeScreenReaderCommand(const QKeyEvent& key) {
    // X key symbols, which Wayland's keymaps share.
    constexpr quint32 kInsert = 0xff63, kCapsLock = 0xffe5, kShiftLock = 0xffe6;
    // A screen reader runs its commands on the press; a release follows its press (the
    // queue drops the release of a press it dropped).
    if (key.type() != QEvent::KeyPress) return false;
    const quint32 keysym = key.nativeVirtualKey();
    if (key.key() == Qt::Key_Insert || key.key() == Qt::Key_CapsLock || keysym == kInsert || keysym == kCapsLock ||
        keysym == kShiftLock)
        return true;
    return keypadKeyWithoutNumLock(key);
}

Verdict VerdictOnAnswer(bool taken, qint64 elapsedMs, bool mayBeCommand) {
    if (taken) return Verdict::Drop;
    if (elapsedMs < kRegistryWaitMs) return Verdict::Deliver;
    // The registry's "not taken" on the screen reader's behalf.
    return mayBeCommand ? Verdict::Drop : Verdict::Deliver;
}

Verdict VerdictOnError(const QDBusError& error, bool mayBeCommand) {
    switch (error.type()) {
    // Asked and not answered in time: the screen reader may have run a command with it.
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut: return mayBeCommand ? Verdict::Drop : Verdict::Deliver;
    // No one to ask (no registry, bus gone): the key is the program's.
    default: return Verdict::Deliver;
    }
}

bool ReleaseMayFollowGrabbedPress(const QKeyEvent& release, bool readerModifierHeld) {
    return readerModifierHeld || keypadKeyWithoutNumLock(release);
}

bool ScreenReaderChords::pressedUnderModifier(const QKeyEvent& key) {
    const bool press = key.type() == QEvent::KeyPress;
    if (key.key() == Qt::Key_CapsLock || key.key() == Qt::Key_Insert) {
        // A held key repeats as presses alone (detectable auto-repeat) or as release and
        // press pairs marked as repeats: neither lets it go.
        if (press)
            heldModifiers_.insert(key.nativeScanCode());
        else if (!key.isAutoRepeat())
            heldModifiers_.remove(key.nativeScanCode());
        return false;
    }
    if (!press || heldModifiers_.isEmpty()) return false;
    forgetModifiersLetGoUnseen();
    return !heldModifiers_.isEmpty();
}

void ScreenReaderChords::forgetModifiersLetGoUnseen() {
    for (auto modifier = heldModifiers_.begin(); modifier != heldModifiers_.end();) {
        const std::optional<bool> down = keyIsDown_(*modifier);
        if (down.has_value() && !*down)
            modifier = heldModifiers_.erase(modifier);
        else
            ++modifier;
    }
}

// Any client of the accessibility bus, not only one that asks for keys: a screen reader
// that grabs its commands at the display server (Orca 48) registers no keystroke
// listener, and the registry goes on listing the listeners of one that died; so the
// list tells neither way whether a screen reader is there. Without one the registry
// answers at once; what the queue then keeps from the calculator are only keys that
// can be a screen reader's commands: pressed with Caps Lock or Insert held, or let go
// without a press seen while its modifier is held or on the keypad with Num Lock off.
bool ScreenReaderKeyQueue::listening() const {
    return QAccessible::isActive() && accessibilityBus().isConnected();
}

bool ScreenReaderKeyQueue::take(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::ApplicationDeactivate) {
        // Keys let go while another window has the keyboard send the program nothing.
        chords_.forgetHeldModifiers();
        pressedKeys_.clear();
    }
    if (!event->spontaneous()) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Qt tries a key's shortcut before the key is delivered at all; taken as an
        // ordinary key here, the shortcut is tried again when the queue delivers the key.
        if (!listening()) return false;
        event->accept();
        return true;
    }
    if (!isKeyEvent(event) || !listening()) return false;
    const auto& key = *static_cast<const QKeyEvent*>(event);
    const std::uint64_t serial = nextSerial_++;
    const quint32 code = key.nativeScanCode();
    bool pressUnseen = false;
    if (key.type() == QEvent::KeyPress)
        pressedKeys_.insert(code);
    else if (!pressedKeys_.remove(code))
        pressUnseen = onX11() || ReleaseMayFollowGrabbedPress(key, chords_.modifierHeld());
    const bool chord = chords_.pressedUnderModifier(key);
    queue_.push_back({serial, receiver, copyOf(key), Verdict::Pending, pressUnseen, chord});
    event->accept();
    ask(serial, key);
    return true;
}

void ScreenReaderKeyQueue::ask(std::uint64_t serial, const QKeyEvent& key) {
    static const int registered = [] {
        qDBusRegisterMetaType<AtspiKeyEvent>();
        return 0;
    }();
    (void)registered;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
        QStringLiteral("org.a11y.atspi.DeviceEventController"), QStringLiteral("NotifyListenersSync"));
    call.setArguments({QVariant::fromValue(DescribeKeyForScreenReader(key))});
    auto* watcher = new QDBusPendingCallWatcher(accessibilityBus().asyncCall(call, kVerdictWaitMs), this);
    const bool mayBeCommand = MayBeScreenReaderCommand(key);
    QElapsedTimer asked;
    asked.start();
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial, asked, mayBeCommand](QDBusPendingCallWatcher* answered) {
                answered->deleteLater();
                const QDBusPendingReply<bool> reply = *answered;
                if (reply.isError())
                    decide(serial, VerdictOnError(reply.error(), mayBeCommand));
                else
                    decide(serial, VerdictOnAnswer(reply.value(), asked.elapsed(), mayBeCommand));
            });
}

void ScreenReaderKeyQueue::decide(std::uint64_t serial, Verdict verdict) {
    const auto key = std::find_if(queue_.begin(), queue_.end(), [serial](const Key& k) { return k.serial == serial; });
    if (key == queue_.end()) return;
    key->verdict = verdict;
    deliverDecided();
}

void ScreenReaderKeyQueue::deliverDecided() {
    while (!queue_.empty() && queue_.front().verdict != Verdict::Pending) {
        Key key = std::move(queue_.front());
        queue_.pop_front();
        const quint32 code = key.event->nativeScanCode();
        bool deliver = key.verdict == Verdict::Deliver && !key.pressUnseen && !key.chord;
        if (key.event->type() == QEvent::KeyPress) {
            if (!deliver)
                takenPresses_.insert(code);
            else if (!key.event->isAutoRepeat())
                takenPresses_.remove(code);  // a kept press whose release went elsewhere
        } else if (takenPresses_.remove(code)) {
            deliver = false;  // the release of a press the screen reader kept
        }
        // Posted, as the bridge does: a command that opens a modal box does not run
        // inside this loop, and the keys behind it follow it through the event queue.
        if (deliver && key.receiver) QCoreApplication::postEvent(key.receiver, key.event.release());
    }
}

}  // namespace numeon
