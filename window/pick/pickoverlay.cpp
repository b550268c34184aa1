// SPDX-License-Identifier: MIT
#include "pickoverlay.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The position of the device pixel under the pointer, as the toolkit gives a device pixel's
// position (rounded: the read-out's, and the run's way back to the pixel): the compositor may
// give a pixel's middle (x.5), which rounding alone would take to the next one, and at a
// fractional scale the floor of a position is not the pixel's (1372 / 1.25 = 1097.6 is 1098).
int pixelUnder(qreal position, qreal scale)
{
    // A device pixel's own edge, which division and multiplication may leave a hair below.
    const double pixel = std::floor(position * scale + 1e-6);
    return int(std::lround(pixel / scale));
}

// A surface is a window of its own, so its position in the window is its position in it; Qt 5
// gives that one unrounded only.
template <typename Event> QPoint localPosition(const Event *event, qreal scale)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QPointF position = event->scenePosition();
#else
    const QPointF position = event->windowPos();
#endif
    return QPoint(pixelUnder(position.x(), scale), pixelUnder(position.y(), scale));
}

// One monitor's part of the overlay: it fills the monitor, so a position on it is the monitor's
// corner plus the position in it. Where the toolkit places windows itself (X11, Windows) that is
// the event's global position too; on Wayland a window does not know where it is. The monitor
// may go at any moment (a display port that sleeps): the surface keeps its area, not the screen.
class PickSurface : public QWidget
{
public:
    PickSurface(PickOverlay &overlay, QScreen *screen)
        : overlay(overlay), screen(screen), area(screen->geometry())
    {
        setObjectName(QStringLiteral("pickSurface"));
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::StrongFocus);
        setWindowTitle(PickOverlay::tr("取点"));
        hint = overlay.picks() == PickOverlay::Picks::One
                   ? PickOverlay::tr("单击要点击的位置，填入 x 和 y。Esc 或右键取消。")
                   : PickOverlay::tr("每次单击添加一个点，使用输入的延时和备注。Esc 或右键结束。");
        create();
        windowHandle()->setScreen(screen);
        setGeometry(area);
        connect(screen, &QScreen::geometryChanged, this, [this](const QRect &geometry) {
            area = geometry;
            setGeometry(geometry);
        });
    }

    QScreen *shownOn() const { return screen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), QColor(0, 0, 0, 70));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(Qt::white);
        const QRect hintArea = hintRect();
        painter.fillRect(hintArea, QColor(0, 0, 0, 160));
        painter.drawText(hintArea, Qt::AlignCenter, hint);
        if (!pointer)
            return;
        painter.setPen(QColor(255, 64, 64));
        painter.drawLine(0, pointer->y(), width() - 1, pointer->y());
        painter.drawLine(pointer->x(), 0, pointer->x(), height() - 1);
        const QRect label = labelRect(*pointer);
        painter.fillRect(label, QColor(0, 0, 0, 200));
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, positionText(*pointer));
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        follow(localPosition(event, devicePixelRatioF()));
        overlay.hover(desktopPosition(*pointer));
    }

    // On Wayland the pointer's position comes with its entering the surface, which opens right
    // under it, and no motion follows until the hand moves. An enter after a motion says nothing
    // new (the toolkit may make one up from its own idea of the pointer).
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void enterEvent(QEnterEvent *event) override
    {
        const QPoint local = localPosition(event, devicePixelRatioF());
#else
    void enterEvent(QEvent *event) override
    {
        const QPoint local = localPosition(static_cast<QEnterEvent *>(event), devicePixelRatioF());
#endif
        if (pointer)
            return;
        follow(local);
        overlay.hover(desktopPosition(local));
    }

    void leaveEvent(QEvent *) override
    {
        if (pointer)
            update(crosshair(*pointer));
        pointer.reset();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        follow(localPosition(event, devicePixelRatioF()));
        // Nothing happens until the button comes up again: a window behind the overlay, once it
        // has gone, must not get a release without its press.
        pressed = event->button();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != pressed)
            return;
        pressed = Qt::NoButton;
        if (event->button() == Qt::RightButton)
            overlay.end();
        else if (event->button() == Qt::LeftButton)
            overlay.pick(desktopPosition(localPosition(event, devicePixelRatioF())));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            overlay.end();
    }

    // A window manager's close (its button, Alt+F4, a kill key) ends the picking as Esc does.
    void closeEvent(QCloseEvent *event) override
    {
        event->accept();
        overlay.end();
    }

private:
    QPoint desktopPosition(QPoint local) const
    {
        return area.topLeft() + local;
    }

    QString positionText(QPoint local) const
    {
        const QPoint position = desktopPosition(local);
        return QStringLiteral("%1, %2").arg(position.x()).arg(position.y());
    }

    QRect hintRect() const
    {
        const QFontMetrics metrics = fontMetrics();
        const QSize size = metrics.size(0, hint) + QSize(24, 12);
        return QRect(QPoint((width() - size.width()) / 2, 24), size);
    }

    // Beside the pointer, and inside the monitor near its edges.
    QRect labelRect(QPoint local) const
    {
        const QSize size = fontMetrics().size(0, positionText(local)) + QSize(12, 6);
        QRect label(local + QPoint(16, 16), size);
        if (label.right() >= width())
            label.moveRight(local.x() - 16);
        if (label.bottom() >= height())
            label.moveBottom(local.y() - 16);
        return label;
    }

    QRegion crosshair(QPoint local) const
    {
        return QRegion(0, local.y(), width(), 1) + QRegion(local.x(), 0, 1, height()) +
               labelRect(local).adjusted(-1, -1, 1, 1);
    }

    // Repaints only where the crosshair was and is: the whole monitor would cost a 4K screen
    // some milliseconds at every move.
    void follow(QPoint local)
    {
        QRegion changed = crosshair(local);
        if (pointer)
            changed += crosshair(*pointer);
        pointer = local;
        update(changed);
    }

    PickOverlay &overlay;
    QPointer<QScreen> screen;
    QRect area; // the monitor's, in desktop coordinates
    QString hint;
    std::optional<QPoint> pointer; // where it is over this surface
    Qt::MouseButton pressed = Qt::NoButton;
};

} // namespace

PickOverlay::PickOverlay(Picks picks, QObject *parent) : QObject(parent), kind(picks) {}

PickOverlay::~PickOverlay() = default;

void PickOverlay::show()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *const underPointer = QGuiApplication::screenAt(QCursor::pos());
    QScreen *const looking = underPointer ? underPointer : screens.value(0);
    for (QScreen *screen : screens) {
        QWidget *surface = addSurface(screen);
        // The keyboard, for Esc, goes to the monitor the user is looking at.
        if (screen == looking)
            giveKeyboard(surface);
    }
    // Monitors that come while the user picks are covered too; those that go take their
    // surface with them.
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        if (!surfaces.empty())
            addSurface(screen);
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &PickOverlay::removeSurface);
}

QWidget *PickOverlay::addSurface(QScreen *screen)
{
    auto surface = std::make_unique<PickSurface>(*this, screen);
    surface->showFullScreen();
    surfaces.push_back(std::move(surface));
    return surfaces.back().get();
}

void PickOverlay::removeSurface(QScreen *screen)
{
    const auto gone = std::find_if(surfaces.begin(), surfaces.end(), [screen](const auto &surface) {
        return static_cast<const PickSurface &>(*surface).shownOn() == screen;
    });
    if (gone == surfaces.end())
        return;
    const bool hadKeyboard = (*gone)->hasFocus();
    (*gone)->hide();
    gone->release()->deleteLater();
    surfaces.erase(gone);
    if (surfaces.empty())
        end(); // no monitor left to pick on
    else if (hadKeyboard)
        giveKeyboard(surfaces.front().get());
}

void PickOverlay::giveKeyboard(QWidget *surface)
{
    surface->activateWindow();
    surface->setFocus();
}

void PickOverlay::hover(QPoint position)
{
    emit hovered(position);
}

void PickOverlay::pick(QPoint position)
{
    emit picked(position);
    if (kind == Picks::One)
        end();
}

void PickOverlay::end()
{
    if (surfaces.empty())
        return;
    // The event that ends it is still being delivered to one of them.
    for (std::unique_ptr<QWidget> &surface : surfaces) {
        surface->hide();
        surface.release()->deleteLater();
    }
    surfaces.clear();
    emit finished();
}
