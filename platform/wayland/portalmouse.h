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
    // What the session asks the desktop to stream: each monitor, or one stream over them all (for
    // a desktop that cannot tell where its monitors' streams lie).
    enum class Streams { EachMonitor, WholeWorkspace };

    PortalMouse(QDBusConnection bus, QString tokenFile,
                Streams streamsAsked = Streams::EachMonitor);
    ~PortalMouse() override;

    void moveTo(int x, int y) override;
    void press(MouseButton button) override;
    void release(MouseButton button) override;
    void clickAt(int x, int y) override;
    std::shared_ptr<const DesktopLayout> desktopLayout() override;
    void prepare(const PrepareDone &done) override;
    bool prepared() const override { return started; }
    std::string inputLost() const override;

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
    // Each waits for the portal's answer, for at most a bound; true when it came.
    bool notify(const QString &method, const QList<QVariant> &arguments);
    bool moveAndWait(int x, int y);
    bool buttonAndWait(MouseButton button, bool down);

    QDBusObjectPath sessionHandle() const;
    void setSessionHandle(const QDBusObjectPath &handle);

    QDBusConnection bus;
    QString tokenFile;
    Streams streamsAsked;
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
    std::string lost; // why the session that was started is gone
    std::atomic<bool> started{false};
};

// Whether the session bus offers the RemoteDesktop portal. The bus may have to start the portal,
// and the portal its backends, first: that is waited for, up to a bound.
bool remoteDesktopPortalOffered();

// The portal mouse on the session bus, or nothing with the reason in `error`.
std::unique_ptr<Mouse> createPortalMouse(std::string &error);
