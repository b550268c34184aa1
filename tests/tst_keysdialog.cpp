// SPDX-License-Identifier: MIT
// The keys dialog as a person uses it: the window runs in this process on a private Xvfb with
// the system's hotkeys, xdotool clicks into a key field and types keys through the server, and
// another client of the server checks what the program holds.
#include "platform/fake/recordingmouse.h"
#include "platform/hotkeys.h"
#include "privatexvfbmain.h"
#include "window/keys/keysdialog.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

// After the toolkit: Xlib defines names that its headers use.
#include "keygrabs.h"

#include <X11/keysym.h>

#include <cstdio>

namespace {

const XvfbServer *server = nullptr;

// The window with one point, bound to the system's hotkeys, and its keys dialog open.
struct Rig
{
    RecordingMouse mouse;
    Widget window{mouse};
    KeysDialog *dialog = nullptr;

    Rig()
    {
        // Off the program's own windows, which runs keep their clicks off.
        ClickPoint point;
        point.x = 1200;
        point.y = 700;
        point.ms = 20;
        window.appendPoints({point}, QStringLiteral("test"));
        window.bindHotkeys(listenForHotkeys);
        window.show();
        window.findChild<QPushButton *>("pushButton_keys")->click();
        dialog = window.findChild<KeysDialog *>();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            qFatal("no keys dialog");
        // No window manager gives the dialog the keyboard: it takes it itself.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qFatal("the keys dialog has not the keyboard");
    }

    template <typename T> T *child(const QString &name) const
    {
        T *found = dialog->findChild<T *>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }
    QKeySequenceEdit *field(const QString &row) const
    {
        return child<QKeySequenceEdit>("keySequenceEdit_" + row);
    }
    QString state(const QString &row) const
    {
        return child<QLabel>("label_" + row + "State")->text();
    }
    int rows() const { return window.findChild<QTableWidget *>("tableWidget_Note")->rowCount(); }

    // A click on the widget, with xdotool, as a person clicks.
    static bool click(QWidget *widget)
    {
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        return server->xdotool({"mousemove", "--sync", QString::number(centre.x()),
                                QString::number(centre.y()), "click", "1"});
    }
    static bool clickInto(QWidget *widget)
    {
        return click(widget) && QTest::qWaitFor([widget] { return widget->hasFocus(); }, 5000);
    }
};

} // namespace

class TestKeysDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aWaitingFieldGetsTheProgramsOwnKeys_data();
    void aWaitingFieldGetsTheProgramsOwnKeys();
    void theKeysAreTakenAgainWhenTheFieldStopsWaiting_data();
    void theKeysAreTakenAgainWhenTheFieldStopsWaiting();
};

void TestKeysDialog::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestKeysDialog::init()
{
    QSettings().clear();
}

void TestKeysDialog::aWaitingFieldGetsTheProgramsOwnKeys_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed"); // as xdotool names it
    QTest::addColumn<QKeySequence>("shown");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("grabbed"); // the key the program holds after
    QTest::addColumn<unsigned>("grabbedWith");
    QTest::addColumn<int>("free"); // a key it holds not, with or without Shift; 0: none

    QTest::newRow("a free key") << "stop"
                                << "F10" << QKeySequence(Qt::Key_F10) << QString() << int(XK_F10)
                                << 0u << int(XK_F8);
    QTest::newRow("keypad +") << "stop"
                              << "KP_Add" << QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)
                              << QString() << int(XK_KP_Add) << 0u << int(XK_equal);
    QTest::newRow("Shift+1") << "stop"
                             << "shift+1" << QKeySequence(Qt::Key_Exclam) << QString() << int(XK_1)
                             << unsigned(ShiftMask) << 0;
    // Start/Stop's key in the Stop row starts no run, Capture's in the Record row adds no point.
    QTest::newRow("Start/Stop's key") << "stop"
                                      << "F9" << QKeySequence(Qt::Key_F8)
                                      << "不能用 F9：已用于“开始/停止”" << int(XK_F8) << 0u << 0;
    QTest::newRow("Capture's key") << "record"
                                   << "F7" << QKeySequence(Qt::Key_F6)
                                   << "不能用 F7：已用于“取当前位置”" << int(XK_F6) << 0u << 0;
}

void TestKeysDialog::aWaitingFieldGetsTheProgramsOwnKeys()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QKeySequence, shown);
    QFETCH(QString, state);
    QFETCH(int, grabbed);
    QFETCH(unsigned, grabbedWith);
    QFETCH(int, free);
    Rig rig;
    QVERIFY(rig.clickInto(rig.field(row)));
    QCOMPARE(rig.state(row), QStringLiteral("请按下要用的键"));
    // While the field waits, the program holds none of its keys.
    for (const KeySym key : {XK_F6, XK_F7, XK_F8, XK_F9})
        QVERIFY(keyIsFree(server->display(), key));

    QVERIFY(server->xdotool({"key", typed}));
    QTRY_COMPARE(rig.field(row)->keySequence(), shown);
    QCOMPARE(rig.state(row), state);
    QVERIFY(!keyIsFree(server->display(), KeySym(grabbed), grabbedWith));
    if (free) {
        QVERIFY(keyIsFree(server->display(), KeySym(free)));
        QVERIFY(keyIsFree(server->display(), KeySym(free), ShiftMask));
    }
    QVERIFY(!keyIsFree(server->display(), XK_F9));
    QVERIFY(!keyIsFree(server->display(), XK_F7));
    QCoreApplication::processEvents();
    QCOMPARE(rig.mouse.clickCount(), 0);
    QCOMPARE(rig.rows(), 1);

    // The keys work again: F9 starts the run that F8 (or the key just bound) stops.
    QVERIFY(server->xdotool({"key", "F9"}));
    QTRY_VERIFY(rig.mouse.clickCount() > 0);
}

void TestKeysDialog::theKeysAreTakenAgainWhenTheFieldStopsWaiting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another control clicked") << "click";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("the dialog closed") << "close";
}

void TestKeysDialog::theKeysAreTakenAgainWhenTheFieldStopsWaiting()
{
    QFETCH(QString, how);
    Rig rig;
    QVERIFY(rig.clickInto(rig.field("capture")));
    QVERIFY(keyIsFree(server->display(), XK_F8));
    if (how == "click")
        QVERIFY(rig.click(rig.child<QComboBox>("comboBox_stop")));
    else if (how == "escape")
        QVERIFY(server->xdotool({"key", "Escape"}));
    else
        QVERIFY(
            rig.click(rig.child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Close)));
    QTRY_VERIFY(!keyIsFree(server->display(), XK_F8));
    QVERIFY(!keyIsFree(server->display(), XK_F7));
    if (how == "close") {
        QTRY_VERIFY(!rig.window.findChild<KeysDialog *>());
    } else {
        QCOMPARE(rig.field("capture")->keySequence(), QKeySequence(Qt::Key_F7));
        QCOMPARE(rig.state("capture"), QString());
    }
    // The combo box's list, open after the click, holds the keyboard until it closes.
    if (how == "click") {
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(server->xdotool({"key", "Escape"}));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    // Capture's key adds a point again.
    QVERIFY(server->xdotool({"key", "F7"}));
    QTRY_COMPARE(rig.rows(), 2);
}

int main(int argc, char *argv[])
{
    return testOnPrivateXvfb<TestKeysDialog>(argc, argv, &server);
}

#include "tst_keysdialog.moc"
