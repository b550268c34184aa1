// SPDX-License-Identifier: MIT
// The keys dialog on a real X server: the triggers the user picks are grabbed at once, through
// the system's hotkeys, and pressed with xdotool; refusals come with the server's reason.
#include "platform/fake/recordingmouse.h"
#include "platform/hotkeys.h"
#include "window/keys/hotkeybinder.h"
#include "window/keys/keybindings.h"
#include "window/keys/keysdialog.h"
#include "window/widget.h"
#include "xvfbserver.h"

#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <X11/keysym.h>
#include <X11/Xlib.h>

Q_DECLARE_METATYPE(std::optional<HotkeyTrigger>)

namespace {

// The window with one point, bound to the system's hotkeys.
struct Rig
{
    RecordingMouse mouse;
    std::unique_ptr<Widget> window = std::make_unique<Widget>(mouse);

    Rig()
    {
        ClickPoint point;
        point.x = point.y = 5;
        point.ms = 20;
        window->appendPoints({point}, QStringLiteral("test"));
        window->bindHotkeys(listenForHotkeys);
        // Away from the point: a run keeps its clicks off the program's own windows.
        window->move(2000, 2000);
        window->show();
    }

    KeysDialog *openDialog()
    {
        QTest::mouseClick(window->findChild<QPushButton *>("pushButton_keys"), Qt::LeftButton);
        return window->findChild<KeysDialog *>();
    }
    // Whether the window's runs click: clicks keep coming.
    bool clicking() const
    {
        const int before = mouse.clickCount();
        return QTest::qWaitFor([&] { return mouse.clickCount() > before + 2; }, 5000);
    }
};

template <typename T> T *child(QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qFatal("no %s", qPrintable(name));
    return found;
}

// Picks `sequence` in a row of the dialog as the user does: "Key" in the row's box, then the
// keys, which the dialog takes as they are pressed.
void pickKey(KeysDialog *dialog, const QString &row, const QKeySequence &sequence)
{
    auto *kind = child<QComboBox>(dialog, "comboBox_" + row);
    auto *edit = child<QKeySequenceEdit>(dialog, "keySequenceEdit_" + row);
    kind->setCurrentIndex(0);
    emit kind->activated(0);
    QTest::keySequence(edit, sequence);
}

void pickKind(KeysDialog *dialog, const QString &row, int index)
{
    auto *kind = child<QComboBox>(dialog, "comboBox_" + row);
    kind->setCurrentIndex(index);
    emit kind->activated(index);
}

int grabError = 0;

int keepError(Display *, XErrorEvent *error)
{
    grabError = error->error_code;
    return 0;
}

// Whether another client can grab the key: no one else holds it.
bool keyIsFree(const XvfbServer &server, KeySym key)
{
    Display *other = XOpenDisplay(server.display().toLatin1().constData());
    if (!other)
        return false;
    grabError = 0;
    const auto previous = XSetErrorHandler(keepError);
    XGrabKey(other, XKeysymToKeycode(other, key), 0, DefaultRootWindow(other), True, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);
    XSetErrorHandler(previous);
    XCloseDisplay(other);
    return grabError == 0;
}

} // namespace

class TestHotkeyBindings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void triggersAreKeptAsText_data();
    void triggersAreKeptAsText();
    void aPressIsTheKeyPressed_data();
    void aPressIsTheKeyPressed();
    void aNewKeyWorksAtOnceAndTheOldOneNoMore();
    void aSideButtonStartsAndStops();
    void refusedTriggersKeepTheBindingAndSayWhy_data();
    void refusedTriggersKeepTheBindingAndSayWhy();
    void bindingsAreKeptBetweenStarts();
    void aKeyLetGoIsTakenAgainAndTheOpenDialogSaysSo();

private:
    std::unique_ptr<XvfbServer> server;
};

void TestHotkeyBindings::init()
{
    QSettings().clear();
    server = std::make_unique<XvfbServer>(QSize(800, 600));
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    qputenv("DISPLAY", server->display().toLatin1());
}

void TestHotkeyBindings::cleanup()
{
    server.reset();
}

void TestHotkeyBindings::triggersAreKeptAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<HotkeyTrigger>>("trigger");
    QTest::addColumn<QString>("savedAs"); // and what the settings give

    QTest::newRow("function key") << "F9" << std::optional(keyTrigger(QKeySequence(Qt::Key_F9)))
                                  << "F9";
    QTest::newRow("combination") << "Ctrl+Shift+Alt+Meta+K"
                                 << std::optional(keyTrigger(QKeySequence(
                                        Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::META | Qt::Key_K)))
                                 << "Meta+Ctrl+Alt+Shift+K";
    QTest::newRow("back button") << "mouse:back" << std::optional(sideButtonTrigger(1))
                                 << "mouse:back";
    QTest::newRow("forward button")
        << "mouse:forward" << std::optional(sideButtonTrigger(2)) << "mouse:forward";
    QTest::newRow("keypad key") << "Num++"
                                << std::optional(
                                       keyTrigger(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)))
                                << "Num++";
    QTest::newRow("nothing") << "" << std::optional(HotkeyTrigger()) << "";
    // Texts no trigger stands for: a binding keeps its default.
    QTest::newRow("two keys") << "Ctrl+A, B" << std::optional<HotkeyTrigger>() << "F9";
    QTest::newRow("a modifier alone") << "Ctrl" << std::optional<HotkeyTrigger>() << "F9";
    QTest::newRow("no key") << "Hyper+Q" << std::optional<HotkeyTrigger>() << "F9";
    QTest::newRow("other button") << "mouse:middle" << std::optional<HotkeyTrigger>() << "F9";
}

void TestHotkeyBindings::triggersAreKeptAsText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<HotkeyTrigger>, trigger);
    QFETCH(QString, savedAs);
    const std::optional<HotkeyTrigger> read = triggerFromText(text);
    QCOMPARE(read.has_value(), trigger.has_value());
    if (read) {
        QVERIFY(*read == *trigger);
        QCOMPARE(triggerText(*read), savedAs);
    }
    QSettings settings;
    settings.setValue("keys/startStop", text);
    QCOMPARE(triggerText(savedHotkeyBindings(settings)[Hotkey::StartStop]), savedAs);
    // The other keys keep theirs.
    QCOMPARE(triggerText(savedHotkeyBindings(settings)[Hotkey::StopRuns]), QStringLiteral("F8"));
}

void TestHotkeyBindings::aPressIsTheKeyPressed_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers"); // Qt::KeyboardModifiers
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bound"); // as the settings keep it; empty: nothing yet
    QTest::newRow("F9") << int(Qt::Key_F9) << 0 << ""
                        << "F9";
    // Shift is in the character: "!" is Shift+1 already.
    QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "!"
                             << "!";
    QTest::newRow("Ctrl+Shift+1") << int(Qt::Key_Exclam)
                                  << int(Qt::ControlModifier | Qt::ShiftModifier) << "!"
                                  << "Ctrl+!";
    QTest::newRow("Shift+K") << int(Qt::Key_K) << int(Qt::ShiftModifier) << "K"
                             << "Shift+K";
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << "+"
                              << "Num++";
    QTest::newRow("AltGr+Q on a German keyboard") << int(Qt::Key_At) << 0 << "@"
                                                  << "@";
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << ""
                                 << "";
    QTest::newRow("AltGr alone") << int(Qt::Key_AltGr) << 0 << ""
                                 << "";
}

void TestHotkeyBindings::aPressIsTheKeyPressed()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, bound);
    const HotkeyTrigger trigger = pressedKeyTrigger(key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(triggerText(trigger), bound);
}

// F9 is bound at first; once the dialog binds Ctrl+Shift+S, F9 does nothing (else it would have
// started the run that Ctrl+Shift+S then stops).
void TestHotkeyBindings::aNewKeyWorksAtOnceAndTheOldOneNoMore()
{
    Rig rig;
    KeysDialog *dialog = rig.openDialog();
    QVERIFY(dialog);
    pickKey(dialog, "startStop", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QCOMPARE(child<QLabel>(dialog, "label_startStopState")->text(), QString());
    QVERIFY(server->xdotool({"key", "F9", "key", "ctrl+shift+s"}));
    QVERIFY(rig.clicking());
    QVERIFY(server->xdotool({"key", "ctrl+shift+s"}));
    const int stoppedAt = rig.mouse.clickCount();
    QTRY_VERIFY(!rig.clicking());
    QVERIFY(rig.mouse.clickCount() >= stoppedAt);
}

void TestHotkeyBindings::aSideButtonStartsAndStops()
{
    Rig rig;
    KeysDialog *dialog = rig.openDialog();
    pickKind(dialog, "startStop", 1); // the back button
    QCOMPARE(child<QLabel>(dialog, "label_startStopState")->text(), QString());
    QVERIFY(server->xdotool({"click", "8"}));
    QVERIFY(rig.clicking());
    QVERIFY(server->xdotool({"click", "8"}));
    QTRY_VERIFY(!rig.clicking());
}

void TestHotkeyBindings::refusedTriggersKeepTheBindingAndSayWhy_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<QString>("reason");
    QTest::newRow("held by another program")
        << "stop" << QKeySequence(Qt::CTRL | Qt::Key_G) << "已被另一个程序占用";
    QTest::newRow("bound to another action") << "stop" << QKeySequence(Qt::Key_F9) << "开始/停止";
}

void TestHotkeyBindings::refusedTriggersKeepTheBindingAndSayWhy()
{
    QFETCH(QString, row);
    QFETCH(QKeySequence, sequence);
    QFETCH(QString, reason);
    Display *other = XOpenDisplay(server->display().toLatin1().constData());
    QVERIFY(other);
    XGrabKey(other, XKeysymToKeycode(other, XK_g), ControlMask, DefaultRootWindow(other), True,
             GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    Rig rig;
    KeysDialog *dialog = rig.openDialog();
    pickKey(dialog, row, sequence);
    QVERIFY2(child<QLabel>(dialog, "label_" + row + "State")->text().contains(reason),
             qPrintable(child<QLabel>(dialog, "label_" + row + "State")->text()));
    QCOMPARE(child<QKeySequenceEdit>(dialog, "keySequenceEdit_" + row)->keySequence(),
             QKeySequence(Qt::Key_F8));
    QCOMPARE(QSettings().value("keys/" + row), QVariant());
    // F8 still stops, F9 still starts.
    QVERIFY(server->xdotool({"key", "F9"}));
    QVERIFY(rig.clicking());
    QVERIFY(server->xdotool({"key", "F8"}));
    QTRY_VERIFY(!rig.clicking());
    XCloseDisplay(other);
}

// A choice made in one start is the binding of the next, and its key works there.
void TestHotkeyBindings::bindingsAreKeptBetweenStarts()
{
    {
        Rig rig;
        KeysDialog *dialog = rig.openDialog();
        pickKey(dialog, "startStop", QKeySequence(Qt::ALT | Qt::Key_7));
        pickKind(dialog, "record", 3); // nothing
    }
    Rig rig;
    KeysDialog *dialog = rig.openDialog();
    QCOMPARE(child<QKeySequenceEdit>(dialog, "keySequenceEdit_startStop")->keySequence(),
             QKeySequence(Qt::ALT | Qt::Key_7));
    QCOMPARE(child<QComboBox>(dialog, "comboBox_record")->currentIndex(), 3);
    QVERIFY(server->xdotool({"key", "alt+7"}));
    QVERIFY(rig.clicking());
    // F6 is left to other programs; F8 is still the program's.
    QVERIFY(keyIsFree(*server, XK_F6));
    QVERIFY(!keyIsFree(*server, XK_F8));
}

// Another program held F8 at the start and has let it go (another window of the program that has
// ended): asked again, the window takes it, and the dialog open meanwhile says so.
void TestHotkeyBindings::aKeyLetGoIsTakenAgainAndTheOpenDialogSaysSo()
{
    Display *other = XOpenDisplay(server->display().toLatin1().constData());
    QVERIFY(other);
    XGrabKey(other, XKeysymToKeycode(other, XK_F8), 0, DefaultRootWindow(other), True,
             GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    Rig rig;
    KeysDialog *dialog = rig.openDialog();
    QVERIFY(child<QLabel>(dialog, "label_stopState")->text().contains("taken by another program"));

    XCloseDisplay(other);
    QVERIFY(QTest::qWaitFor([this] { return keyIsFree(*server, XK_F8); }, 10000));
    const QList<HotkeyAvailability> shown = rig.window->retakeHotkeys();
    QVERIFY(std::all_of(shown.begin(), shown.end(),
                        [](const HotkeyAvailability &hotkey) { return hotkey.available; }));
    QCOMPARE(child<QLabel>(dialog, "label_stopState")->text(), QString());
    QVERIFY(server->xdotool({"key", "F9"}));
    QVERIFY(rig.clicking());
    QVERIFY(server->xdotool({"key", "F8"}));
    QTRY_VERIFY(!rig.clicking());
}

QTEST_MAIN(TestHotkeyBindings)
#include "tst_hotkeybindings.moc"
