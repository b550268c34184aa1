// SPDX-License-Identifier: MIT
#include "hotkeytriggers.h"
#include "interruptpoll.h"
#include "platform/hotkeys.h"
#include "platform/pointermotion.h"
#include "xvfbserver.h"

#include <QtTest>

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <mutex>

namespace {

void ignoreSignal(int) {}

// Another client on the test's server: it presses keys, moves the pointer and holds key grabs.
class OtherClient
{
public:
    explicit OtherClient(const XvfbServer &server)
        : display(XOpenDisplay(server.display().toLatin1().constData()))
    {}
    ~OtherClient()
    {
        if (display)
            XCloseDisplay(display);
    }
    bool connected() const { return display != nullptr; }

    void press(KeySym key)
    {
        hold(key);
        release(key);
    }
    void hold(KeySym key)
    {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
        XSync(display, False);
    }
    void release(KeySym key)
    {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
        XSync(display, False);
    }
    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XSync(display, False);
    }
    void grab(KeySym key)
    {
        XGrabKey(display, XKeysymToKeycode(display, key), 0, DefaultRootWindow(display), True,
                 GrabModeAsync, GrabModeAsync);
        XSync(display, False);
    }

private:
    Display *display;
};

// The presses the listener reports, by key.
struct Presses
{
    std::atomic<int> f7{0};
    std::atomic<int> f8{0};

    std::function<void(Hotkey)> counter()
    {
        return [this](Hotkey key) { ++(key == Hotkey::CapturePointer ? f7 : f8); };
    }
};

// The hotkeys reported, in order.
struct PressedKeys
{
    std::mutex mutex;
    QList<Hotkey> keys;

    std::function<void(Hotkey)> recorder()
    {
        return [this](Hotkey key) {
            const std::lock_guard lock(mutex);
            keys.append(key);
        };
    }
    QList<Hotkey> taken()
    {
        const std::lock_guard lock(mutex);
        return keys;
    }
};

} // namespace

class TestX11Hotkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hotkeysAndMotionWatchOutliveSignals();
    void aKeyHeldByAnotherProgramIsReportedAsTaken();
    void aKeyHeldDownCountsOnce();
    void triggersSetOffTheirHotkeyOnly_data();
    void triggersSetOffTheirHotkeyOnly();
    void triggersHeldByAnotherProgramAreRefused_data();
    void triggersHeldByAnotherProgramAreRefused();

private:
    std::unique_ptr<XvfbServer> server;
};

void TestX11Hotkeys::initTestCase()
{
    struct sigaction action = {};
    action.sa_handler = ignoreSignal; // no SA_RESTART, as most handlers are set up
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
}

void TestX11Hotkeys::init()
{
    server = std::make_unique<XvfbServer>(QSize(800, 600));
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    qputenv("DISPLAY", server->display().toLatin1());
}

void TestX11Hotkeys::cleanup()
{
    server.reset();
}

// A signal that lands on the threads serving the hotkeys and the motion watch (a child process
// ending, a debugger, a profiler) must not end them.
void TestX11Hotkeys::hotkeysAndMotionWatchOutliveSignals()
{
    Presses presses;
    std::vector<UnavailableHotkey> unavailable;
    const std::unique_ptr<HotkeyListener> hotkeys =
        listenForHotkeys(defaultHotkeyBindings(), presses.counter(), unavailable);
    QVERIFY(hotkeys);
    QCOMPARE(unavailable.size(), size_t(0));
    std::atomic<int> moves{0};
    const std::unique_ptr<PointerMotionWatch> motion = watchPointerMotion([&] { ++moves; });
    QVERIFY(motion);

    OtherClient other(*server);
    QVERIFY(other.connected());
    for (int round = 1; round <= 3; ++round) {
        QVERIFY(interruptPolls(SIGUSR1, 2));
        other.press(XK_F8);
        QTRY_COMPARE(presses.f8.load(), round);
        other.press(XK_F7);
        QTRY_COMPARE(presses.f7.load(), round);
        const int movesBefore = moves;
        other.moveTo(100 + round, 100);
        QTRY_VERIFY(moves > movesBefore);
    }
}

void TestX11Hotkeys::aKeyHeldByAnotherProgramIsReportedAsTaken()
{
    OtherClient other(*server);
    QVERIFY(other.connected());
    other.grab(XK_F8);
    Presses presses;
    std::vector<UnavailableHotkey> unavailable;
    const std::unique_ptr<HotkeyListener> hotkeys =
        listenForHotkeys(defaultHotkeyBindings(), presses.counter(), unavailable);
    const std::vector<UnavailableHotkey> taken = {
        {Hotkey::StopRuns, HotkeyRefusal::TakenByAnotherProgram}};
    QVERIFY(unavailable == taken);
    QVERIFY(hotkeys); // F7 still works
    other.press(XK_F7);
    QTRY_COMPARE(presses.f7.load(), 1);
}

// The server repeats a key held down as releases and presses; F7 held for a while adds one
// point, not dozens.
void TestX11Hotkeys::aKeyHeldDownCountsOnce()
{
    Presses presses;
    std::vector<UnavailableHotkey> unavailable;
    const std::unique_ptr<HotkeyListener> hotkeys =
        listenForHotkeys(defaultHotkeyBindings(), presses.counter(), unavailable);
    QVERIFY(hotkeys);
    OtherClient other(*server);
    QVERIFY(other.connected());
    other.hold(XK_F7);
    QTest::qWait(1500); // the key is held: past the server's repeat delay, and many repeats
    other.release(XK_F7);
    other.press(XK_F8); // comes after every repeat of F7
    QTRY_COMPARE(presses.f8.load(), 1);
    QCOMPARE(presses.f7.load(), 1);
}

Q_DECLARE_METATYPE(HotkeyTrigger)

// Each row binds Start/Stop alone; xdotool first presses what comes close to the trigger (the
// key without its modifiers, with one modifier more, the other side button), which must set off
// nothing, then the trigger itself.
void TestX11Hotkeys::triggersSetOffTheirHotkeyOnly_data()
{
    QTest::addColumn<HotkeyTrigger>("trigger");
    QTest::addColumn<QStringList>("nearMisses"); // xdotool commands
    QTest::addColumn<QStringList>("press");

    QTest::newRow("plain key") << keyWith(toolkitF9, 0, "F9")
                               << QStringList{"key", "shift+F9", "key", "ctrl+F9"}
                               << QStringList{"key", "F9"};
    QTest::newRow("Ctrl+Shift+letter")
        << keyWith('K', ControlModifier | ShiftModifier, "Ctrl+Shift+K")
        << QStringList{"key", "k", "key", "ctrl+k", "key", "ctrl+shift+alt+k"}
        << QStringList{"key", "ctrl+shift+k"};
    QTest::newRow("Alt+digit") << keyWith('5', AltModifier, "Alt+5")
                               << QStringList{"key", "5", "key", "super+5"}
                               << QStringList{"key", "alt+5"};
    QTest::newRow("Super+Home") << keyWith(toolkitHome, MetaModifier, "Meta+Home")
                                << QStringList{"key", "Home"} << QStringList{"key", "super+Home"};
    QTest::newRow("back button") << sideButton(1, "back") << QStringList{"click", "9"}
                                 << QStringList{"click", "8"};
    QTest::newRow("forward button")
        << sideButton(2, "forward") << QStringList{"click", "8"} << QStringList{"click", "9"};
}

void TestX11Hotkeys::triggersSetOffTheirHotkeyOnly()
{
    QFETCH(HotkeyTrigger, trigger);
    QFETCH(QStringList, nearMisses);
    QFETCH(QStringList, press);
    // F8 stays bound: its press after the near misses shows that they have all come through.
    const HotkeyBindings bindings{{Hotkey::StartStop, trigger},
                                  {Hotkey::StopRuns, defaultHotkeyBindings()[Hotkey::StopRuns]}};
    PressedKeys pressed;
    std::vector<UnavailableHotkey> unavailable;
    const std::unique_ptr<HotkeyListener> hotkeys =
        listenForHotkeys(bindings, pressed.recorder(), unavailable);
    QVERIFY(hotkeys);
    QCOMPARE(unavailable.size(), size_t(0));

    QVERIFY(server->xdotool(nearMisses + QStringList{"key", "F8"}));
    QTRY_COMPARE(pressed.taken(), QList<Hotkey>{Hotkey::StopRuns});
    QVERIFY(server->xdotool(press + press));
    QTRY_COMPARE(pressed.taken(),
                 (QList<Hotkey>{Hotkey::StopRuns, Hotkey::StartStop, Hotkey::StartStop}));
}

void TestX11Hotkeys::triggersHeldByAnotherProgramAreRefused_data()
{
    QTest::addColumn<HotkeyTrigger>("trigger");
    QTest::addColumn<bool>("button");
    QTest::addColumn<int>("held"); // keysym or button
    QTest::addColumn<unsigned>("heldModifiers");

    QTest::newRow("combination") << keyWith('G', ControlModifier, "Ctrl+G") << false << int(XK_g)
                                 << unsigned(ControlMask);
    QTest::newRow("side button") << sideButton(2, "forward") << true << 9 << 0u;
}

// The other program holds exactly the trigger, so the grab is refused with the X server's
// reason, for the hotkey bound to it.
void TestX11Hotkeys::triggersHeldByAnotherProgramAreRefused()
{
    QFETCH(HotkeyTrigger, trigger);
    QFETCH(bool, button);
    QFETCH(int, held);
    QFETCH(unsigned, heldModifiers);
    Display *other = XOpenDisplay(server->display().toLatin1().constData());
    QVERIFY(other);
    if (button)
        XGrabButton(other, unsigned(held), heldModifiers, DefaultRootWindow(other), False,
                    ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None);
    else
        XGrabKey(other, XKeysymToKeycode(other, KeySym(held)), heldModifiers,
                 DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    PressedKeys pressed;
    std::vector<UnavailableHotkey> unavailable;
    const HotkeyBindings bindings{{Hotkey::StartStop, trigger},
                                  {Hotkey::StopRuns, defaultHotkeyBindings()[Hotkey::StopRuns]}};
    const std::unique_ptr<HotkeyListener> hotkeys =
        listenForHotkeys(bindings, pressed.recorder(), unavailable);
    const std::vector<UnavailableHotkey> taken = {
        {Hotkey::StartStop, HotkeyRefusal::TakenByAnotherProgram}};
    QVERIFY(unavailable == taken);
    // Nothing of the refused trigger stays grabbed by the listener, which lives on: once the
    // other program lets go, another listener takes it.
    XCloseDisplay(other);
    std::vector<UnavailableHotkey> later;
    const std::unique_ptr<HotkeyListener> nextListener =
        listenForHotkeys({{Hotkey::StartStop, trigger}}, pressed.recorder(), later);
    QVERIFY(hotkeys);
    QCOMPARE(later.size(), size_t(0));
}

QTEST_GUILESS_MAIN(TestX11Hotkeys)
#include "tst_x11hotkeys.moc"
