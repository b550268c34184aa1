// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// Where xdg-desktop-portal serves its interfaces.
inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's calls that answer later, through the Response signal of a Request object, on
// one connection. Lives on the thread with the event loop.
class PortalRequests final : public QObject
{
    Q_OBJECT

public:
    // What a request came to: the Response's code (0 granted, 1 refused by the user, 2 ended
    // otherwise) and its results; or, when the portal did not take the call, the error.
    struct Answer
    {
        uint response = 2;
        QVariantMap results;
        QString error; // the call failed: no Response will come
    };
    using Answered = std::function<void(const Answer &)>;

    explicit PortalRequests(QDBusConnection bus, QObject *parent = nullptr);

    // Calls `method` with `options`, and a handle_token in them, after `arguments`. `answered` is
    // called once, on this thread, unless this object goes first.
    void ask(const QString &interface, const QString &method, QList<QVariant> arguments,
             QVariantMap options, Answered answered);
    // A name no other request or session of this program has: for handle_token and
    // session_handle_token.
    static QString newToken();
    // Ends the portal session `handle` (empty: none).
    void closeSession(const QString &handle) const;
    // Calls `receiver`'s `slot` when the portal closes the session `handle`.
    void watchSession(const QString &handle, QObject *receiver, const char *slot) const;

    QDBusConnection bus() const { return connection; }

private:
    QDBusConnection connection;
};
