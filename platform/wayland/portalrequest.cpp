// SPDX-License-Identifier: MIT
#include "portalrequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <atomic>

namespace {

// Sends a portal method call and hands its later outcome to a callback. ask() creates a
// PendingRequest that listens on the Request object's path, then sends the call. Two events can
// end the wait: the Response signal, or an error reply to the call itself. Both meet in finish(),
// which lets the first one through. The session helpers work on a session handle that the caller
// got from an earlier answer.
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// One request awaiting its Response; goes with the answer.
class PendingRequest final : public QObject
{
    Q_OBJECT

public:
    PendingRequest(QDBusConnection bus, QString path, PortalRequests::Answered answered,
                   QObject *parent)
        : QObject(parent), bus(std::move(bus)), path(std::move(path)), answered(std::move(answered))
    {
        this->bus.connect(portalService, this->path, requestInterface, QStringLiteral("Response"),
                          this, SLOT(respond(uint, QVariantMap)));
    }

    void fail(const QString &error)
    {
        PortalRequests::Answer answer;
        answer.error = error;
        finish(answer);
    }

public slots:
    void respond(uint response, const QVariantMap &results) { finish({response, results, {}}); }

private:
    void finish(const PortalRequests::Answer &answer)
    {
        // An empty `answered` means an outcome was already delivered, so an error reply and a
        // Response that both arrive still give one call.
        if (!answered)
            return;
        bus.disconnect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                       SLOT(respond(uint, QVariantMap)));
        // The local copy keeps the callback alive while it runs, whatever becomes of this object.
        // Deletion is left to the event loop, since a slot of this object is still on the stack.
        const PortalRequests::Answered call = std::move(answered);
        answered = nullptr;
        deleteLater();
        call(answer);
    }

    QDBusConnection bus;
    QString path;
    PortalRequests::Answered answered;
};

} // namespace

PortalRequests::PortalRequests(QDBusConnection bus, QObject *parent)
    : QObject(parent), connection(std::move(bus))
{}

QString PortalRequests::newToken()
{
    // The mouse and the shortcuts share the session bus's connection, each with requests of its
    // own: a session named twice is closed by the portal, so the count is the program's.
    static std::atomic<int> tokenCounter{0};
    return QStringLiteral("clicker%1").arg(++tokenCounter);
}

void PortalRequests::ask(const QString &interface, const QString &method, QList<QVariant> arguments,
                         QVariantMap options, Answered answered)
{
    // The Response comes on a path known in advance: listen there before asking, so that a
    // quick answer cannot be missed.
    const QString token = newToken();
    // The unique bus name is made fit for an object path: ":1.42" becomes "1_42", and with the
    // token "clicker1" the path ends in "/request/1_42/clicker1".
    QString sender = connection.baseService().mid(1);
    sender.replace('.', '_');
    auto *pending = new PendingRequest(
        connection, portalPath + QStringLiteral("/request/") + sender + '/' + token,
        std::move(answered), this);
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);

    QDBusMessage message =
        QDBusMessage::createMethodCall(portalService, portalPath, interface, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(message), pending);
    connect(watcher, &QDBusPendingCallWatcher::finished, pending,
            [pending](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                // A successful reply ends nothing: the outcome is still to come as the Response
                // signal.
                if (reply.isError())
                    pending->fail(reply.error().message());
            });
}

void PortalRequests::closeSession(const QString &handle) const
{
    // Sent without waiting for a reply, so a destructor can call this without blocking.
    if (!handle.isEmpty())
        connection.send(QDBusMessage::createMethodCall(portalService, handle, sessionInterface,
                                                       QStringLiteral("Close")));
}

void PortalRequests::watchSession(const QString &handle, QObject *receiver, const char *slot) const
{
    // connect() is not const, so it is called on a copy; copies share one underlying connection,
    // and the subscription outlasts the temporary.
    QDBusConnection(connection)
        .connect(portalService, handle, sessionInterface, QStringLiteral("Closed"), receiver, slot);
}

#include "portalrequest.moc"
