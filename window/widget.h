// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clickrecorder.h"
#include "platform/handmotion.h"
#include "platform/hotkeys.h"
#include "points/pointlist.h"
#include "run/runoptions.h"
#include "window/keys/hotkeyavailability.h"
#include "window/keys/hotkeybinder.h"
#include "window/pick/pickoverlay.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class ActivityRefusals;
class ClickSession;
class HandStop;
class ListAutosave;
class ListEditor;
class Mouse;
class PointTable;
class PositionReadOut;
class Recorder;
class RunDisplay;
class OwnWindows;
class PermissionNotice;
class QTableWidgetItem;
class QTimer;
class TrayIcon;
class WindowStack;

namespace Ui {
class Widget;
}

// The program's one window: the point table, the entry fields, the buttons and the live cursor
// position. It connects the pieces that do the work (see docs/architecture.md); its clicks go
// through the session it is given.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(ClickSession &session, QWidget *parent = nullptr);
    // A window with a session of its own over `mouse`.
    explicit Widget(Mouse &mouse, QWidget *parent = nullptr);
    // Stops every run and saves the list to the exit file.
    ~Widget() override;

    // The points as the list holds them now.
    QVector<ClickPoint> points() const;

    // What Export and Import do with the chosen file; a failure is shown in a warning box.
    bool exportPoints(const QString &path);
    bool importPoints(const QString &path);
    // Appends points to the list and the table as one change, which undo names `action`.
    void appendPoints(const QVector<ClickPoint> &points, const QString &action);

    // How Record watches the user's clicks; without one, Record says it cannot.
    void setClickRecorder(ClickRecorderFactory factory);
    // What covers the window, so that a run clicks another program's window on top of it (see
    // OwnWindows).
    void setWindowStack(std::unique_ptr<WindowStack> stack);
    bool isRecording() const;

    // How a run that stops when the user moves the mouse watches the hand, and whether this
    // system can tell the hand's moves from the runs'; where it cannot, the option is greyed.
    void setHandMotionWatch(HandMotionWatching watching, HandMotionSupport support);

    // A global hotkey: F9 does what Start does while no run goes, and what Stop does while one
    // does; F8 does what the Stop button does; F7 puts the pointer's position into
    // the x and y fields and then does what the Add button does (where the toolkit cannot tell
    // the pointer's position, it starts picking instead); F6 does what Record does.
    void hotkeyPressed(Hotkey key);
    // Opens the pick overlay, whose next left click puts its position into the x and y fields:
    // what 取点 does.
    void startPicking();
    bool isPicking() const { return !pickOverlay.isNull(); }

    // Names the hotkeys in the buttons' tooltips, with the reasons of those not available.
    // Called again when what is known changes.
    void showHotkeys(const QList<HotkeyAvailability> &hotkeys);
    // Listens for the hotkeys as the user has bound them, through `listening`, and lets the keys
    // dialog bind them anew. Gives what it shows of them.
    QList<HotkeyAvailability> bindHotkeys(HotkeyListening listening,
                                          std::function<bool()> anotherWindowRuns = {});
    // Has the desktop bind the keys through `listening`; `answered` gets what works each time the
    // desktop has said.
    void bindDesktopShortcuts(DesktopShortcutListening listening,
                              std::function<void(const QList<HotkeyAvailability> &)> answered);
    // Listens again for the hotkeys the system would not give, as bindHotkeys does; gives what it
    // shows of them.
    QList<HotkeyAvailability> retakeHotkeys();
    // Lets the system's hotkeys go, for another instance of the program to take.
    void releaseHotkeys();

    // See PositionReadOut.
    void followPointerMotion();
    void pointerMoved(); // from any thread

    // The run options as the window's controls set them; Start runs with these.
    RunOptions runOptions() const;

protected:
    // Local files dropped on the window import as Import does, in the order given.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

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
    Widget(std::unique_ptr<ClickSession> &&ownSession, QWidget *parent);
    Widget(ClickSession &session, std::unique_ptr<ClickSession> &&ownSession, QWidget *parent);

    QString title() const;
    // A cell edit. Connected by hand: the table's object name is tableWidget_Note, so wiring by
    // name would not reach it (and would warn about it at every start).
    void on_tableWidget_itemChanged(QTableWidgetItem *item);
    void commitOpenEdit();
    void showSaveFailure(const QString &notice);
    void startRecording();
    void stopRecording();
    void showRecordingState();
    QString recordingEnds() const;
    void tell(const QString &text);
    void showRemaining();
    void pick(PickOverlay::Picks picks);
    void showBoundHotkeys();
    void showTrayState();
    void stopRunsByHand(); // from the hand watch's thread
    void endHandWatchWithRuns();

    std::unique_ptr<ClickSession> ownSession; // when not given one
    ClickSession &session;
    std::unique_ptr<Ui::Widget> ui;
    QRect screenRect;
    QString fileFolder = QStringLiteral(".");   // where the next Export or Import dialog opens
    std::unique_ptr<ActivityRefusals> refusals; // why Start, Record or Pick may not begin
    std::unique_ptr<HandStop> handStop;
    // Qt on Wayland knows the pointer's position only while it is over the program's own window.
    const bool positionOnlyOverWindow;
    // Children of the window: they go after every member.
    PositionReadOut *readOut;
    PointTable *pointTable; // the table and the list, changed together
    ListEditor *listEditor; // every change to the list, with undo
    RunDisplay *runDisplay; // what the runs are doing
    ListAutosave *autosave; // the exit file, kept current
    QTimer *remainingTimer; // refreshes what is left of the run while one goes
    PermissionNotice *permission;
    OwnWindows *ownWindows; // where a run's clicks would work the program itself
    Recorder *recorder;
    QPointer<PickOverlay> pickOverlay;    // while the user picks spots
    HotkeyBinder *hotkeyBinder = nullptr; // where the program binds its hotkeys itself
    TrayIcon *tray;                       // in the desktop's tray, where it has one
    // What showHotkeys() was told last: the keys the window's texts name, and the keys dialog
    // shows where the desktop binds them.
    QList<HotkeyAvailability> hotkeysShown;
};
