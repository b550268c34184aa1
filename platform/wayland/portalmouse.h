// SPDX-License-Identifier: MIT
#pragma once

#include "platform/mouse.h"
#include "points/desktoplayout.h"
#include "portalrequest.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include <atomic>
#include <mutex>

class QDBusMessage;

// Clicks through the RemoteDesktop portal of xdg-desktop-portal (GNOME, KDE Plasma and others):
// a session with a pointer device and every monitor as a screen-cast stream, so that absolute
// motion has stream coordinates. Its device pixels are the desktop coordinates of the streams,
// which desktopLayout() tells once the session has started.
//
// The user is asked once: the session asks to persist, and the restore token it gets back is
// kept in the user's state directory for the next start. Lives on the thread with the event
// loop (the GUI thread); clicks may come from any thread.
class PortalMouse final : public QObject, public Mouse
{
    Q_OBJECT

public:
    explicit PortalMouse(QDBusConnection bus, QString tokenFile);
    ~PortalMouse() override;

    void moveTo(int x, int y) override;
    void press(MouseButton button) override;
    void release(MouseButton button) override;
    void clickAt(int x, int y) override;
    std::shared_ptr<const DesktopLayout> desktopLayout() override;
    void prepare(const PrepareDone &done) override;
    bool prepared() const override { return started; }

    // Where the restore token is kept: XDG_STATE_HOME (or ~/.local/state), then clicker.
    static QString defaultTokenFile();

private slots:
    void sessionClosed();

private:
    enum class Step { Idle, CreateSession, SelectDevices, SelectSources, Start };
    void request(Step step, const QString &interface, const QString &method,
                 QList<QVariant> arguments, QVariantMap options);
    void answered(const PortalRequests::Answer &answer);
    void finish(bool granted, const std::string &why);
    QDBusMessage call(const QString &method, const QList<QVariant> &arguments) const;
    // The stream under device pixel (x, y) and the position there in the stream's coordinates.
    bool streamPosition(int x, int y, uint &stream, double &streamX, double &streamY) const;
    void sendButton(MouseButton button, bool down, bool wait);

    QDBusObjectPath sessionHandle() const;
    void setSessionHandle(const QDBusObjectPath &handle);

    QDBusConnection bus;
    QString tokenFile;
    PortalRequests requests;
    Step step = Step::Idle;
    std::vector<PrepareDone> waiting;

    struct Stream
    {
        uint node;
        QRect area; // desktop coordinates
    };
    mutable std::mutex mutex; // the streams and the session, read by clicks from other threads
    QDBusObjectPath session;
    std::vector<Stream> streams;
    std::atomic<bool> started{false};
};

// Whether the session bus offers the RemoteDesktop portal (asks it, for at most a second).
bool remoteDesktopPortalOffered();

// The portal mouse on the session bus, or nothing with the reason in `error`.
std::unique_ptr<Mouse> createPortalMouse(std::string &error);
