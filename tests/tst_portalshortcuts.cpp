// SPDX-License-Identifier: MIT
#include "fakeportalbus.h"
#include "hotkeytriggers.h"
#include "platform/fake/recordingmouse.h"
#include "platform/wayland/portalmouse.h"
#include "platform/wayland/portalshortcuts.h"
#include "testpoints.h"
#include "window/widget.h"

#include <QJsonArray>
#include <QtTest>
#include <QtWidgets>

// Lets Hotkey be a column of a data table; the declaration has to stand outside any namespace and
// before the first use.
Q_DECLARE_METATYPE(Hotkey)

namespace {

// The stand-in portal on a private session bus, and the shortcuts bound through it.
struct Shortcuts
{
    // False with the reason when the bus or the stand-in could not start. Without `withPortal`
    // the bus has no portal on it.
    bool start(const QStringList &portalArguments, QString *error, bool withPortal = true,
               std::function<void(Hotkey)> pressed = {}, const HotkeyBindings &preferred = {})
    {
        if (!bus.start(portalArguments, error, withPortal))
            return false;
        const QDBusConnection connection = bus.connect();
        if (!connection.isConnected()) {
            *error = "cannot connect to the private bus";
            return false;
        }
        // Without a callback of the test's own, presses are recorded in `presses`.
        if (!pressed)
            pressed = [this](Hotkey key) { presses.push_back(key); };
        // The state callback already runs while this constructor does, so `told` holds the first
        // state, not yet answered, as soon as start() returns.
        listener = std::make_unique<PortalShortcuts>(
            connection, preferred, pressed,
            [this](const DesktopShortcuts &state) { told.push_back(state); });
        return true;
    }

    // Whether the desktop's answer has come.
    bool answered() const { return !told.empty() && told.back().answered; }

    // The reasons in the last state told, as text for the user. Needs a state to be there, which
    // holds once start() has succeeded.
    QStringList unavailable() const
    {
        QStringList reasons;
        for (const UnavailableHotkey &reason : told.back().unavailable)
            reasons.append(QString::fromStdString(describe(reason)));
        return reasons;
    }
    std::map<Hotkey, std::string> triggers() const { return told.back().triggers; }

    FakePortalBus bus;
    std::vector<Hotkey> presses;
    // The states in the order they came: front() is the one from before the desktop answered,
    // back() the current one.
    std::vector<DesktopShortcuts> told;
    // Its callbacks write into `presses` and `told`, and its end sends a last call over the bus,
    // so all three must outlive it.
    std::unique_ptr<PortalShortcuts> listener; // last: it goes first
};

// The keys expected when the user has bound none and the desktop grants what was asked for.
const std::map<Hotkey, std::string> preferredKeys = {{Hotkey::CapturePointer, "F7"},
                                                     {Hotkey::StopRuns, "F8"}};

} // namespace

class TestPortalShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void bindAsksForStopAndCaptureWithF8AndF7();
    void theKeysTheUserBoundAreThePreferredOnes_data();
    void theKeysTheUserBoundAreThePreferredOnes();
    void bothWaysOfBindingAreAsked_data();
    void bothWaysOfBindingAreAsked();
    void activationsReachTheCallback_data();
    void activationsReachTheCallback();
    void failuresGiveTheReasons_data();
    void failuresGiveTheReasons();
    void keysTheUserSetAreNamed();
    void closedSessionIsReported();
    void theMousesSessionLeavesTheKeysBound();
    void stopActivatedEndsAZeroDelayRun();
};

void TestPortalShortcuts::bindAsksForStopAndCaptureWithF8AndF7()
{
    Shortcuts shortcuts;
    QString error;
    QVERIFY2(shortcuts.start({}, &error), qPrintable(error));
    QVERIFY(!shortcuts.told.empty()); // at once: the tooltips promise nothing yet
    QVERIFY(!shortcuts.told.front().answered);
    // Until the answer comes, both keys count as unavailable.
    QCOMPARE(shortcuts.told.front().unavailable.size(), size_t(2));
    QTRY_VERIFY(shortcuts.answered());
    // The whole list is compared, so a further call, such as a second attempt at binding, would
    // fail here.
    QCOMPARE(shortcuts.bus.methods(), (QStringList{"CreateSession", "BindShortcuts"}));

    const QVector<QJsonObject> calls = shortcuts.bus.calls();
    for (const QJsonObject &call : calls)
        QCOMPARE(call["interface"].toString(), QString("org.freedesktop.portal.GlobalShortcuts"));
    // CreateSession has its options as the only argument, hence index 0; BindShortcuts has the
    // session, the shortcuts, the parent window and then its options.
    const QJsonObject sessionOptions = calls[0]["args"].toArray()[0].toObject();
    QVERIFY(!sessionOptions["session_handle_token"].toString().isEmpty());
    QVERIFY(!sessionOptions["handle_token"].toString().isEmpty());
    const QJsonArray bind = calls[1]["args"].toArray();
    QVERIFY(bind[0].toString().startsWith("/org/freedesktop/portal/desktop/session/"));
    // The portal builds the session's path from the token the program chose, so the path's end
    // ties the binding to the session created just before.
    QVERIFY(bind[0].toString().endsWith('/' + sessionOptions["session_handle_token"].toString()));
    QCOMPARE(bind[2].toString(), QString()); // no parent window
    QVERIFY(!bind[3].toObject()["handle_token"].toString().isEmpty());
    QMap<QString, QString> preferred;
    // Each shortcut is a pair of its id and its properties.
    for (const QJsonValue &shortcut : bind[1].toArray()) {
        const QJsonObject properties = shortcut.toArray()[1].toObject();
        QVERIFY(!properties["description"].toString().isEmpty());
        preferred.insert(shortcut.toArray()[0].toString(),
                         properties["preferred_trigger"].toString());
    }
    QCOMPARE(preferred, (QMap<QString, QString>{{"stop", "F8"}, {"capture", "F7"}}));
    // The map would hide an id sent twice, so the length of the array is checked as well.
    QCOMPARE(bind[1].toArray().size(), 2);

    QCOMPARE(shortcuts.unavailable(), QStringList());
    QVERIFY(shortcuts.triggers() == preferredKeys);

    shortcuts.listener.reset(); // the program ends: so does its session
    QTRY_COMPARE(shortcuts.bus.methods().size(), 3);
    QCOMPARE(shortcuts.bus.calls()[2]["interface"].toString(),
             QString("org.freedesktop.portal.Session"));
    QCOMPARE(shortcuts.bus.methods()[2], QString("Close"));
}

// Needed for the column below, as with Hotkey above.
Q_DECLARE_METATYPE(HotkeyTrigger)

void TestPortalShortcuts::theKeysTheUserBoundAreThePreferredOnes_data()
{
    QTest::addColumn<HotkeyTrigger>("stop");
    QTest::addColumn<QString>("preferred"); // as the portal is asked; empty: not asked for one
    // The portal's notation differs from the window's: modifiers in capitals, the key by its
    // keysym name, which for a letter without its shift is the small one.
    QTest::newRow("combination") << keyWith('K', ControlModifier | ShiftModifier, "Ctrl+Shift+K")
                                 << "CTRL+SHIFT+k";
    // The plus is the key here and no separator; its keysym name keeps the two apart and tells the
    // keypad's plus from the main one.
    QTest::newRow("keypad key") << keyWith('+', KeypadModifier, "Num++") << "KP_Add";
    QTest::newRow("Super with a character")
        << keyWith('!', MetaModifier, "Meta+!") << "LOGO+exclam";
    // A mouse button has no name among the keysyms, so the shortcut is still asked for, but
    // without a preferred key.
    QTest::newRow("side button") << sideButton(1, "back") << "";
}

// The keys the user bound in the window are those the desktop is asked for, through the one
// table of keys and its keysym names.
void TestPortalShortcuts::theKeysTheUserBoundAreThePreferredOnes()
{
    QFETCH(HotkeyTrigger, stop);
    QFETCH(QString, preferred);
    Shortcuts shortcuts;
    QString error;
    // Only Stop is given a key, so Capture has to fall back to its default, F7, as the last check
    // shows.
    QVERIFY2(shortcuts.start({}, &error, true, {}, {{Hotkey::StopRuns, stop}}), qPrintable(error));
    QTRY_VERIFY(shortcuts.answered());
    // Kept as QJsonValue, because as a string a missing property and an empty one would look the
    // same.
    QMap<QString, QJsonValue> asked;
    for (const QJsonValue &shortcut : shortcuts.bus.calls()[1]["args"].toArray()[1].toArray())
        asked.insert(shortcut.toArray()[0].toString(),
                     shortcut.toArray()[1].toObject().value("preferred_trigger"));
    QCOMPARE(asked["stop"].toString(), preferred);
    // A side button must leave the property out altogether. Had "stop" itself not been asked for,
    // the map would give a null value, which is not undefined, and the check would fail too.
    QCOMPARE(asked["stop"].isUndefined(), preferred.isEmpty());
    QCOMPARE(asked["capture"].toString(), QString("F7"));
}

void TestPortalShortcuts::bothWaysOfBindingAreAsked_data()
{
    QTest::addColumn<QStringList>("portalArguments");
    QTest::newRow("BindShortcuts binds") << QStringList();
    QTest::newRow("CreateSession binds (KDE Plasma 5.27)") << QStringList{"--binds-at-creation"};
}

// Either way Stop and Capture are bound with the preferred keys, and a press reaches the program.
void TestPortalShortcuts::bothWaysOfBindingAreAsked()
{
    QFETCH(QStringList, portalArguments);
    Shortcuts shortcuts;
    QString error;
    QVERIFY2(shortcuts.start(portalArguments, &error), qPrintable(error));
    QTRY_VERIFY(shortcuts.answered());
    QCOMPARE(shortcuts.unavailable(), QStringList());
    QVERIFY(shortcuts.triggers() == preferredKeys);
    // The same shortcuts go into the options of CreateSession and into BindShortcuts, whichever of
    // the two the desktop heeds, so the program need not know which kind it has.
    const QJsonArray named =
        shortcuts.bus.calls()[0]["args"].toArray()[0].toObject()["shortcuts"].toArray();
    QCOMPARE(named, shortcuts.bus.calls()[1]["args"].toArray()[1].toArray());
    // A press shows that the binding works, beyond the desktop having said so.
    QVERIFY(shortcuts.bus.control("Activate", {"stop"}));
    QTRY_COMPARE(shortcuts.presses.size(), size_t(1));
    QCOMPARE(shortcuts.presses.front(), Hotkey::StopRuns);
}

void TestPortalShortcuts::activationsReachTheCallback_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Hotkey>("key");
    QTest::newRow("stop") << "stop" << Hotkey::StopRuns;
    QTest::newRow("capture") << "capture" << Hotkey::CapturePointer;
}

void TestPortalShortcuts::activationsReachTheCallback()
{
    QFETCH(QString, id);
    QFETCH(Hotkey, key);
    Shortcuts shortcuts;
    QString error;
    QVERIFY2(shortcuts.start({}, &error), qPrintable(error));
    QTRY_VERIFY(shortcuts.answered());
    // A shortcut of another program's is not one of these; signals come in order, so the
    // second shows that the first was passed over.
    QVERIFY(shortcuts.bus.control("Activate", {"someone-elses"}));
    // Had the foreign id been let through, it would have come first and either made the count two
    // or put the wrong key at the front.
    QVERIFY(shortcuts.bus.control("Activate", {id}));
    QTRY_COMPARE(shortcuts.presses.size(), size_t(1));
    QCOMPARE(shortcuts.presses.front(), key);
}

void TestPortalShortcuts::failuresGiveTheReasons_data()
{
    QTest::addColumn<QStringList>("portalArguments");
    // False leaves the bus running with no portal on it, which differs from a portal that lacks
    // the shortcuts interface: the reasons are different.
    QTest::addColumn<bool>("withPortal");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QStringList>("methods");
    QTest::newRow("no portal") << QStringList() << false << "no desktop portal on the session bus"
                               << QStringList();
    // The lack is noticed before a session is asked for, so no call is recorded.
    QTest::newRow("no GlobalShortcuts")
        << QStringList{"--no-shortcuts"} << true << "this desktop binds no keys for programs"
        << QStringList();
    // Here the refusal comes only as the answer to the binding, after both calls were made.
    QTest::newRow("refused") << QStringList{"--refuse-shortcuts"} << true
                             << "the user did not allow the key"
                             << QStringList{"CreateSession", "BindShortcuts"};
}

void TestPortalShortcuts::failuresGiveTheReasons()
{
    QFETCH(QStringList, portalArguments);
    QFETCH(bool, withPortal);
    QFETCH(QString, why);
    QFETCH(QStringList, methods);
    Shortcuts shortcuts;
    QString error;
    QVERIFY2(shortcuts.start(portalArguments, &error, withPortal), qPrintable(error));
    // A failure counts as an answer as well, so the wait ends in all three cases.
    QTRY_VERIFY(shortcuts.answered());
    const QStringList reasons = shortcuts.unavailable();
    QCOMPARE(reasons.size(), 2);
    // Capture comes before Stop, in the order of the keys. Only the start is compared, as more
    // text may follow the reason.
    QVERIFY2(reasons[0].startsWith("F7: " + why), qPrintable(reasons[0]));
    QVERIFY2(reasons[1].startsWith("F8: " + why), qPrintable(reasons[1]));
    // A key that could not be bound must not be shown as one that works.
    QVERIFY(shortcuts.triggers().empty());
    QCOMPARE(shortcuts.bus.methods(), methods);
}

void TestPortalShortcuts::keysTheUserSetAreNamed()
{
    Shortcuts shortcuts;
    QString error;
    // The empty value after "capture=" stands for a shortcut the desktop accepted without giving
    // it a key.
    QVERIFY2(shortcuts.start({"--trigger", "stop=Ctrl+Alt+S", "--trigger", "capture="}, &error),
             qPrintable(error));
    QTRY_VERIFY(shortcuts.answered());
    // Accepted is not enough: Capture has no entry among the triggers and is listed as
    // unavailable, while Stop has the user's key and not the preferred F8.
    QVERIFY(
        (shortcuts.triggers() == std::map<Hotkey, std::string>{{Hotkey::StopRuns, "Ctrl+Alt+S"}}));
    QCOMPARE(shortcuts.unavailable(),
             QStringList{"F7: no key set for it in the desktop's settings"});

    // The user sets one in the desktop's settings while the program runs.
    const size_t toldBefore = shortcuts.told.size();
    // The desktop tells of the new key by a signal, without a new binding. It must lead to exactly
    // one more state, in which Capture has moved from the unavailable keys to the triggers.
    QVERIFY(shortcuts.bus.control("SetTrigger", {"capture", "Shift+F7"}));
    QTRY_COMPARE(shortcuts.told.size(), toldBefore + 1);
    QCOMPARE(shortcuts.unavailable(), QStringList());
    QVERIFY((shortcuts.triggers() ==
             std::map<Hotkey, std::string>{{Hotkey::StopRuns, "Ctrl+Alt+S"},
                                           {Hotkey::CapturePointer, "Shift+F7"}}));
}

void TestPortalShortcuts::closedSessionIsReported()
{
    Shortcuts shortcuts;
    QString error;
    QVERIFY2(shortcuts.start({}, &error), qPrintable(error));
    QTRY_VERIFY(shortcuts.answered());
    // Ends the session from the desktop's side, after the keys had been bound.
    QVERIFY(shortcuts.bus.control("CloseSessions"));
    // Each names the command that does its work from the desktop's own shortcuts.
    QTRY_COMPARE(shortcuts.unavailable(),
                 (QStringList{"F7: the desktop ended the shortcuts session; add a shortcut in the "
                              "desktop's keyboard settings that runs `clicker --capture` instead",
                              "F8: the desktop ended the shortcuts session; add a shortcut in the "
                              "desktop's keyboard settings that runs `clicker --stop` instead"}));
    // The keys bound before are dropped with the session, so the window cannot go on naming them.
    QVERIFY(shortcuts.triggers().empty());
}

// The mouse's remote desktop session on the same connection, as the program has it: the portal
// closes a session whose name is asked for again.
void TestPortalShortcuts::theMousesSessionLeavesTheKeysBound()
{
    Shortcuts shortcuts;
    // The mouse needs a monitor to get a stream for; the shortcuts alone do without one.
    QString error;
    QVERIFY2(shortcuts.start({"--monitor", "41,0,0,1920,1080"}, &error), qPrintable(error));
    QTRY_VERIFY(shortcuts.answered());
    // connection() gives the mouse the connection the shortcuts already use. Session names are
    // told apart per connection, so on one of its own a clash of names would not show.
    PortalMouse mouse(shortcuts.bus.connection(), shortcuts.bus.dir.filePath("token"));
    bool granted = false;
    mouse.prepare([&](bool yes, const std::string &) { granted = yes; });
    QTRY_VERIFY(granted);
    // Sent after the mouse has its session: if that had closed the shortcuts' session, this press
    // would not arrive.
    QVERIFY(shortcuts.bus.control("Activate", {"stop"}));
    QTRY_COMPARE(shortcuts.presses.size(), size_t(1));
    QCOMPARE(shortcuts.unavailable(), QStringList());
    QVERIFY(shortcuts.triggers() == preferredKeys);
}

// As the program wires it: a press goes to the window on its event loop.
void TestPortalShortcuts::stopActivatedEndsAZeroDelayRun()
{
    // Declared before the window, which uses it to the end; the shortcuts come last and so are
    // gone before the window their callback points to, even if a check fails midway.
    RecordingMouse mouse;
    auto window = std::make_unique<Widget>(mouse);
    window->show();
    Shortcuts shortcuts;
    QString error;
    Widget *target = window.get();
    QVERIFY2(shortcuts.start({}, &error, true,
                             [target](Hotkey key) {
                                 // Queued, so the callback returns at once and the window handles
                                 // the press in its own turn; a call still waiting when the window
                                 // is destroyed is dropped.
                                 QMetaObject::invokeMethod(
                                     target, [target, key] { target->hotkeyPressed(key); },
                                     Qt::QueuedConnection);
                             }),
             qPrintable(error));
    QTRY_VERIFY(shortcuts.answered());

    window->appendPoints({point(500, 500, 0)}, QStringLiteral("test"));
    QTest::mouseClick(window->findChild<QPushButton *>("pushButton_6"), Qt::LeftButton);
    // Ten clicks from a list of one point show that the run is going round the list before Stop is
    // sent.
    QTRY_VERIFY(mouse.clickCount() >= 10);
    QVERIFY(shortcuts.bus.control("Activate", {"stop"}));
    const QLabel *status = window->findChild<QLabel *>("label_runStatus");
    // Only the beginning is compared, since the label may say more about the run after it.
    QTRY_VERIFY2(status->text().startsWith(QStringLiteral("已停止")), qPrintable(status->text()));
    // Stopped, not merely shown so: closing the window, which would end a run still going,
    // finds no more clicks made.
    const int atStop = mouse.clickCount();
    // The listener goes first, as its callback holds a plain pointer to the window.
    shortcuts.listener.reset();
    window.reset();
    QCOMPARE(mouse.clickCount(), atStop);
}

// The last test shows a real window, so a full QApplication is needed here.
QTEST_MAIN(TestPortalShortcuts)
#include "tst_portalshortcuts.moc"
