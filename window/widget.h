// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeybinder.h"
#include "pickoverlay.h"
#include "platform/clickrecorder.h"
#include "platform/hotkeys.h"
#include "points/pointlist.h"
#include "run/clickrunner.h"
#include "run/recording.h"

#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class ListAutosave;
class ListEditor;
class Mouse;
class PointTable;
class RunStarter;
class QTableWidgetItem;
class QTimer;
class RunDisplay;
class TrayIcon;

namespace Ui {
class Widget;
}

// Begins watching the user's clicks: the system's recordClicks, or a fake in tests.
using ClickRecorderFactory =
    std::function<std::unique_ptr<ClickRecorder>(PressCallback, std::string &)>;

// The program's one window: the point table, the entry fields, the buttons and the live cursor
// position. Clicks go to the mouse it is given.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(Mouse &mouse, QWidget *parent = nullptr);
    // Stops every run and saves the list to the exit file.
    ~Widget() override;

    // The points as the list holds them now.
    QList<ClickPoint> points() const { return pointList.points(); }

    // What Export and Import do with the chosen file; a failure is shown in a warning box.
    bool exportPoints(const QString &path);
    bool importPoints(const QString &path);
    // Appends points to the list and the table as one change, which undo names `action`.
    void appendPoints(const QList<ClickPoint> &points, const QString &action);

    // How Record watches the user's clicks; without one, Record says it cannot.
    void setClickRecorder(ClickRecorderFactory factory);
    bool isRecording() const { return recording.has_value(); }

    // A global hotkey: F9 does what Start does while no run goes, and what Stop does while one
    // does; F8 does what the Stop button does; F7 puts the pointer's position into
    // the x and y fields and then does what the Add button does (where the toolkit cannot tell
    // the pointer's position, it starts picking instead); F6 does what Record does.
    void hotkeyPressed(Hotkey key);
    // Opens the pick overlay, whose next left click puts its position into the x and y fields:
    // what 取点 does.
    void startPicking();
    bool isPicking() const { return !pickOverlay.isNull(); }

    // Names the hotkeys in the buttons' tooltips, with the reasons of those not available. A key
    // the desktop binds is named as in `keys` (the user may have chosen it); the others F6, F7, F8.
    // Called again when what is known changes.
    void showHotkeys(const QStringList &unavailable, const QMap<Hotkey, QString> &keys = {});
    // Listens for the hotkeys as the user has bound them, through `listening`, and lets the keys
    // dialog bind them anew. Gives the triggers not available, each as "name: why".
    QStringList bindHotkeys(HotkeyListening listening);

    // From now on the read-out refreshes every 20 ms only while the pointer moves, as told by
    // pointerMoved(), and rests with it, instead of polling all the time.
    void followPointerMotion();
    // The pointer has moved somewhere on the desktop. May be called from any thread.
    void pointerMoved();

    // The run options as the window's controls set them; Start runs with these.
    RunOptions runOptions() const;

protected:
    void changeEvent(QEvent *event) override; // no read-out while minimised
    // Local files dropped on the window import as Import does, in the order given.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override; // the pointer came over the window

private slots:
    void on_pushButton_4_clicked();      // Add
    void on_pushButton_5_clicked();      // Clear
    void on_pushButton_6_clicked();      // Start
    void on_pushButton_7_clicked();      // Stop
    void on_pushButton_save_clicked();   // Export
    void on_pushButton_import_clicked(); // Import
    void on_pushButton_record_clicked(); // Record, or end the recording
    void on_toolButton_pick_clicked();
    void on_toolButton_pickMany_clicked();
    void on_pushButton_keys_clicked(); // the keys dialog

private:
    // A cell edit. Connected by hand: the table's object name is tableWidget_Note, so wiring by
    // name would not reach it (and would warn about it at every start).
    void on_tableWidget_itemChanged(QTableWidgetItem *item);
    void showCursorPosition();
    void resumeReadOut();
    void commitOpenEdit();
    void showSaveFailure(const QString &notice);
    void startRecording();
    void stopRecording();
    void takeRecordedPresses();
    bool ownWindowAt(QPoint position) const;
    void showRecordingState();
    void tellRecording(const QString &text);
    void setUpRunOptions();
    void saveRunOptions() const;
    void showRemaining();
    void pick(PickOverlay::Picks picks);
    void showPosition(QPoint position);
    void showBoundHotkeys();
    void showTrayState();

    PointList pointList;
    std::unique_ptr<Ui::Widget> ui;
    QRect screenRect;
    QString fileFolder = QStringLiteral("."); // where the next Export or Import dialog opens
    QTimer *posTimer;
    bool readOutFollowsMotion = false;
    QPoint shownPosition;
    std::atomic<bool> motionQueued{false}; // a pointerMoved() is on its way to the GUI thread
    // Children of the window: they go after every member, the runs included.
    PointTable *pointTable; // the table and pointList, changed together
    ListEditor *listEditor; // every change to the list, with undo
    RunDisplay *runDisplay; // what the runs are doing
    ListAutosave *autosave; // the exit file, kept current
    QTimer *remainingTimer; // refreshes what is left of the run while one goes
    ClickRunner runner;     // after pointList: runs end before the list goes
    RunStarter *starter;
    // Qt on Wayland knows the pointer's position only while it is over the program's own window.
    bool positionOnlyOverWindow = false;

    DesktopLayout desktop; // the monitors, as runs and recording map them
    ClickRecorderFactory recorderFactory;
    QPointer<PickOverlay> pickOverlay;    // while the user picks spots
    HotkeyBinder *hotkeyBinder = nullptr; // where the program binds its hotkeys itself
    TrayIcon *tray;                       // in the desktop's tray, where it has one
    // What showHotkeys() was told last, for the keys dialog where the desktop binds them.
    QStringList hotkeysUnavailable;
    QMap<Hotkey, QString> hotkeyNames;
    std::optional<Recording> recording;
    struct ReceivedPress
    {
        RecordedPress press;
        Recording::Clock::time_point received;
    };
    // Presses from the recorder's thread on their way to the GUI thread.
    std::mutex pressesMutex;
    std::vector<ReceivedPress> receivedPresses;
    std::unique_ptr<ClickRecorder> recorder; // last: it stops before what it feeds goes
};
