// SPDX-License-Identifier: MIT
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
        listenForHotkeys(presses.counter(), unavailable);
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
        listenForHotkeys(presses.counter(), unavailable);
    const std::vector<UnavailableHotkey> taken = {{Hotkey::StopRuns, "taken by another program"}};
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
        listenForHotkeys(presses.counter(), unavailable);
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

QTEST_GUILESS_MAIN(TestX11Hotkeys)
#include "tst_x11hotkeys.moc"
