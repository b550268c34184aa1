// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <atomic>

class QLineEdit;
class QWidget;

// The pointer's position in two fields of the window, refreshed every 20 ms while it can change.
// It rests while the window is minimised. Where the toolkit knows the pointer only over the
// program's own window (Wayland), it says "not available here" elsewhere rather than show the
// last position it saw.
class PositionReadOut : public QObject
{
    Q_OBJECT

public:
    PositionReadOut(QWidget *window, QLineEdit *x, QLineEdit *y, bool onlyOverWindow);

    // From now on it refreshes only while the pointer moves, as told by pointerMoved(), and
    // rests with it, instead of polling all the time.
    void followPointerMotion() { followsMotion = true; }
    // The pointer has moved somewhere on the desktop. May be called from any thread.
    void pointerMoved();

    // While the pick overlay is open, the overlay tells where the pointer is, through show().
    void pause();
    void resume();
    void show(QPoint position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wake();
    void refresh();

    QWidget *window;
    QLineEdit *x;
    QLineEdit *y;
    const bool onlyOverWindow;
    QTimer timer;
    bool followsMotion = false;
    bool paused = false;
    QPoint shown;
    std::atomic<bool> motionQueued{false}; // a pointerMoved() is on its way to the GUI thread
};
