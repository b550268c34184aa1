// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>

#include <memory>
#include <vector>

class QScreen;
class QWidget;

// A translucent window over each monitor, on which the user picks spots with the left button:
// a crosshair and the position under the pointer follow it, also where the toolkit cannot see
// the pointer elsewhere (Wayland). Esc, the right button or closing a surface as a window manager
// does ends it. It follows monitors that come and go. Positions are desktop coordinates, as the
// read-out and the runs take them.
class PickOverlay : public QObject
{
    Q_OBJECT

public:
    enum class Picks {
        One,  // ends after the first spot
        Many, // goes on until Esc or the right button
    };

    explicit PickOverlay(Picks picks, QObject *parent = nullptr);
    ~PickOverlay() override;

    Picks picks() const { return kind; }
    void show();

    // A surface saw the pointer, or a click, at this desktop position; `end` cancels.
    void hover(QPoint position);
    void pick(QPoint position);
    void end();

signals:
    void hovered(QPoint position);
    void picked(QPoint position);
    void finished(); // the windows are gone
private:
    QWidget *addSurface(QScreen *screen);
    void removeSurface(QScreen *screen);
    static void giveKeyboard(QWidget *surface);

    Picks kind;
    std::vector<std::unique_ptr<QWidget>> surfaces;
};
