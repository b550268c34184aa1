// SPDX-License-Identifier: MIT
// The key a hotkey grabs on X11, read from a real server's keyboard map: the keypad's keys are
// the keypad's, a character that needs Shift or AltGr is grabbed with it.
#include "hotkeytriggers.h"
#include "platform/x11/x11keymap.h"
#include "xvfbserver.h"

#include <QtTest>

#include <X11/Xlib.h>
// Xlib.h first: keysym.h builds on it.
#include <X11/keysym.h>

// Resolves hotkey triggers against the keyboard map of a virtual X server that all tests share.
// The table-driven tests load a layout, ask X11Keymap::keyOf for the trigger's key, and check
// either the keycode, modifiers and free locks it returns or the refusal it fills in. The last
// test goes the whole way, from xdotool key presses to the callback given to listenForHotkeys. A
// layout stays loaded on the server after a test ends, so each test sets its own before it opens a
// connection or starts listening.
Q_DECLARE_METATYPE(HotkeyTrigger)
Q_DECLARE_METATYPE(HotkeyRefusal)

namespace {

constexpr int toolkitEnd = 0x01000011;

// Waits for setxkbmap to exit. A program that cannot be started or crashes gives a negative
// result, so that counts as failure too.
bool useLayout(const XvfbServer &server, const QString &layout)
{
    return QProcess::execute("setxkbmap", {"-display", server.display(), "-layout", layout}) == 0;
}

} // namespace

class TestX11Keymap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysAreTheKeysThatTypeThem_data();
    void keysAreTheKeysThatTypeThem();
    void keysNotOnTheKeyboardAreRefused_data();
    void keysNotOnTheKeyboardAreRefused();
    void anAltGrKeySetsOffItsHotkeyOnly();

private:
    std::unique_ptr<XvfbServer> server;
};

void TestX11Keymap::initTestCase()
{
    server = std::make_unique<XvfbServer>(QSize(640, 480));
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    // The tests open their connections with a null display name, which resolves to this variable.
    qputenv("DISPLAY", server->display().toLatin1());
}

void TestX11Keymap::keysAreTheKeysThatTypeThem_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<HotkeyTrigger>("trigger");
    QTest::addColumn<int>("keysym"); // of the key expected
    QTest::addColumn<unsigned>("modifiers");
    // Locks that may be on or off without changing what the key means. A lock that decides the
    // meaning is left out, and stands in modifiers if it must be on.
    QTest::addColumn<unsigned>("freeLocks");
    const unsigned bothLocks = LockMask | Mod2Mask;

    QTest::newRow("F9") << "us" << keyWith(toolkitF9, 0, "F9") << int(XK_F9) << 0u << bothLocks;
    QTest::newRow("Ctrl+Shift+K") << "us" << keyWith('K', ControlModifier | ShiftModifier, "")
                                  << int(XK_k) << unsigned(ControlMask | ShiftMask) << bothLocks;
    // The trigger names no modifier: Shift comes from the layout, where ! sits on the 1 key. The
    // keysym column names that key by its unshifted symbol.
    QTest::newRow("Shift+1 (!)") << "us" << keyWith('!', 0, "!") << int(XK_1) << unsigned(ShiftMask)
                                 << bothLocks;
    // The Shift that the character needs is added to the Ctrl asked for.
    QTest::newRow("Ctrl+!") << "us" << keyWith('!', ControlModifier, "") << int(XK_1)
                            << unsigned(ControlMask | ShiftMask) << bothLocks;
    QTest::newRow("main keyboard's +")
        << "us" << keyWith('+', 0, "+") << int(XK_equal) << unsigned(ShiftMask) << bothLocks;
    QTest::newRow("keypad +") << "us" << keyWith('+', KeypadModifier, "") << int(XK_KP_Add) << 0u
                              << bothLocks;
    // The keypad's digits need Num Lock on; the keys in their place with it off, off.
    QTest::newRow("keypad 1") << "us" << keyWith('1', KeypadModifier, "") << int(XK_KP_1)
                              << unsigned(Mod2Mask) << unsigned(LockMask);
    // The same physical key as keypad 1, so the keycode cannot tell the two rows apart; only Num
    // Lock's place in the masks does.
    QTest::newRow("keypad End") << "us" << keyWith(toolkitEnd, KeypadModifier, "") << int(XK_KP_End)
                                << 0u << unsigned(LockMask);
    QTest::newRow("German ß") << "de" << keyWith(0xdf, 0, "ß") << int(XK_ssharp) << 0u << bothLocks;
    QTest::newRow("German AltGr+Q (@)")
        << "de" << keyWith('@', 0, "@") << int(XK_q) << unsigned(Mod5Mask) << bothLocks;
    QTest::newRow("German AltGr+< (|)")
        << "de" << keyWith('|', 0, "|") << int(XK_less) << unsigned(Mod5Mask) << bothLocks;
}

void TestX11Keymap::keysAreTheKeysThatTypeThem()
{
    QFETCH(QString, layout);
    QFETCH(HotkeyTrigger, trigger);
    QFETCH(int, keysym);
    QFETCH(unsigned, modifiers);
    QFETCH(unsigned, freeLocks);
    QVERIFY(useLayout(*server, layout));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(connection));
    const X11Keymap keymap(connection);
    UnavailableHotkey refusal{Hotkey::StartStop, HotkeyRefusal::SystemRefused};
    const std::optional<X11Key> key = keymap.keyOf(trigger, refusal);
    xcb_disconnect(connection);
    QVERIFY2(key, describe(refusal).c_str());

    // Xlib works out the expected keycode on its own connection, opened after the layout change,
    // so no keycode is written into the table.
    Display *display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const int keycode = XKeysymToKeycode(display, KeySym(keysym));
    XCloseDisplay(display);
    QCOMPARE(int(key->keycode), keycode);
    QCOMPARE(unsigned(key->modifiers), modifiers);
    QCOMPARE(unsigned(key->freeLocks), freeLocks);
}

void TestX11Keymap::keysNotOnTheKeyboardAreRefused_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<HotkeyTrigger>("trigger");
    QTest::addColumn<HotkeyRefusal>("why");
    QTest::newRow("ß on a US keyboard")
        << "us" << keyWith(0xdf, 0, "ß") << HotkeyRefusal::NotOnThisKeyboard;
    // The main keyboard does have =, but it must not stand in for the keypad's.
    QTest::newRow("the keypad's =")
        << "us" << keyWith('=', KeypadModifier, "") << HotkeyRefusal::NotAHotkeyKey;
}

void TestX11Keymap::keysNotOnTheKeyboardAreRefused()
{
    QFETCH(QString, layout);
    QFETCH(HotkeyTrigger, trigger);
    QFETCH(HotkeyRefusal, why);
    QVERIFY(useLayout(*server, layout));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(connection));
    // Starts with a reason that no row expects, so a keyOf that fails without setting one is
    // caught.
    UnavailableHotkey refusal{Hotkey::StartStop, HotkeyRefusal::SystemRefused};
    QVERIFY(!X11Keymap(connection).keyOf(trigger, refusal));
    xcb_disconnect(connection);
    QCOMPARE(int(refusal.why), int(why));
}

// '@' on a German keyboard is AltGr+Q: that sets Start/Stop off, Q alone does not.
void TestX11Keymap::anAltGrKeySetsOffItsHotkeyOnly()
{
    QVERIFY(useLayout(*server, "de"));
    // Both counters are declared before the listener, whose callback refers to them, so they
    // outlive it.
    std::atomic<int> presses{0};
    std::vector<UnavailableHotkey> unavailable;
    const HotkeyBindings bindings{{Hotkey::StartStop, keyWith('@', 0, "@")},
                                  {Hotkey::StopRuns, keyWith(toolkitF8, 0, "F8")}};
    std::atomic<int> stops{0};
    const std::unique_ptr<HotkeyListener> hotkeys = listenForHotkeys(
        bindings, [&](Hotkey key) { ++(key == Hotkey::StartStop ? presses : stops); }, unavailable);
    QVERIFY(hotkeys);
    QCOMPARE(unavailable.size(), size_t(0));
    // F8 follows q, so once F8 is counted a wrong report for q would have come already, and the
    // zero below means something.
    QVERIFY(server->xdotool({"key", "q", "key", "F8"}));
    QTRY_COMPARE(stops.load(), 1);
    QCOMPARE(presses.load(), 0);
    QVERIFY(server->xdotool({"key", "ISO_Level3_Shift+q"}));
    QTRY_COMPARE(presses.load(), 1);
}

// Without a GUI application nothing needs a display before initTestCase has started the server.
QTEST_GUILESS_MAIN(TestX11Keymap)
#include "tst_x11keymap.moc"
