// SPDX-License-Identifier: MIT
#include "positionreadout.h"

#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

void showText(QLineEdit *field, const QString &text)
{
    // Setting an unchanged text would still repaint the field fifty times a second.
    if (field->text() != text)
        field->setText(text);
}

} // namespace

PositionReadOut::PositionReadOut(QWidget *window, QLineEdit *x, QLineEdit *y, bool onlyOverWindow)
    : QObject(window), window(window), x(x), y(y), onlyOverWindow(onlyOverWindow)
{
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &PositionReadOut::refresh);
    timer.start();
    window->installEventFilter(this);
}

void PositionReadOut::pointerMoved()
{
    if (motionQueued.exchange(true))
        return; // one on its way is enough: the read-out looks at the pointer itself
    QMetaObject::invokeMethod(
        this,
        [this] {
            motionQueued = false;
            wake();
        },
        Qt::QueuedConnection);
}

void PositionReadOut::pause()
{
    paused = true;
    timer.stop();
}

void PositionReadOut::resume()
{
    paused = false;
    wake();
}

void PositionReadOut::show(QPoint position)
{
    showText(x, QString::number(position.x()));
    showText(y, QString::number(position.y()));
}

bool PositionReadOut::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window) {
        if (event->type() == QEvent::WindowStateChange && window->isMinimized())
            timer.stop();
        else if (event->type() == QEvent::WindowStateChange ||
                 (onlyOverWindow && event->type() == QEvent::Enter))
            wake();
    }
    return QObject::eventFilter(watched, event);
}

void PositionReadOut::wake()
{
    if (paused || timer.isActive() || window->isMinimized())
        return;
    refresh();
    timer.start();
}

void PositionReadOut::refresh()
{
    if (onlyOverWindow && !window->underMouse()) {
        // Elsewhere the toolkit would give the last position it saw, as if it were current.
        for (QLineEdit *field : {x, y})
            showText(field, tr("此处不可用"));
        timer.stop(); // until the pointer comes back
        return;
    }
    const QPoint position = QCursor::pos();
    show(position);
    // A resting pointer wakes nothing until it moves again.
    if (followsMotion && position == shown)
        timer.stop();
    shown = position;
}
