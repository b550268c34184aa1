#pragma once

#include "platform/hotkeys.h"
#include "points/pointlist.h"
#include "run/clickrunner.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <atomic>
#include <memory>

class Mouse;
class QTableWidgetItem;
class QTimer;

namespace Ui {
class Widget;
}

// The program's one window: the point table, the entry fields, the buttons and the live cursor
// position. Clicks go to the mouse it is given.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(Mouse &mouse, QWidget *parent = nullptr);
    // Stops every run and saves the list to the exit file.
    ~Widget() override;

    // What Export and Import do with the chosen file; a failure is shown in a warning box.
    bool exportPoints(const QString &path);
    bool importPoints(const QString &path);

    // A global hotkey: F8 does what the Stop button does; F7 puts the pointer's position into
    // the x and y fields and then does what the Add button does.
    void hotkeyPressed(Hotkey key);
    // Names the hotkeys in the buttons' tooltips, with the reasons of those not available.
    void showHotkeys(const QStringList &unavailable);

    // From now on the read-out refreshes every 20 ms only while the pointer moves, as told by
    // pointerMoved(), and rests with it, instead of polling all the time.
    void followPointerMotion();
    // The pointer has moved somewhere on the desktop. May be called from any thread.
    void pointerMoved();

    // The run options as the window's controls set them; Start runs with these.
    RunOptions runOptions() const;

protected:
    void changeEvent(QEvent *event) override; // no read-out while minimised

private slots:
    void on_pushButton_4_clicked();      // Add
    void on_pushButton_5_clicked();      // Clear
    void on_pushButton_6_clicked();      // Start
    void on_pushButton_7_clicked();      // Stop
    void on_pushButton_save_clicked();   // Export
    void on_pushButton_import_clicked(); // Import

private:
    // A cell edit. Connected by hand: the table's object name is tableWidget_Note, so wiring by
    // name would not reach it (and would warn about it at every start).
    void on_tableWidget_itemChanged(QTableWidgetItem *item);
    void showCursorPosition();
    void resumeReadOut();
    void appendRows(const QList<QStringList> &rows);
    void setUpRunOptions();
    void saveRunOptions() const;
    void showRemaining();

    PointList pointList;
    std::unique_ptr<Ui::Widget> ui;
    QRect screenRect;
    QTimer *posTimer;
    bool readOutFollowsMotion = false;
    QPoint shownPosition;
    std::atomic<bool> motionQueued{false}; // a pointerMoved() is on its way to the GUI thread
    QTimer *remainingTimer;                // refreshes what is left of the run while one goes
    ClickRunner runner;                    // after pointList: runs end before the list goes
};
