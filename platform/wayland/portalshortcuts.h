// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"
#include "portalrequest.h"

#include <QDBusObjectPath>
#include <QObject>

class QDBusMessage;
class QDBusPendingCallWatcher;

// One entry of the a(sa{sv}) lists of shortcuts that the portal takes and answers with.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

// Stop and Capture bound through the GlobalShortcuts portal of xdg-desktop-portal (KDE Plasma
// 5.27 and later, GNOME 48 and later), with F8 and F7 as the keys the program prefers. The
// desktop may ask the user, and lets them set other keys in its settings; it tells which. Lives
// on the thread with the event loop, which gets the answers and the presses.
class PortalShortcuts final : public QObject, public HotkeyListener
{
    Q_OBJECT

public:
    PortalShortcuts(QDBusConnection bus, const HotkeyBindings &preferred,
                    std::function<void(Hotkey)> pressed,
                    std::function<void(const DesktopShortcuts &)> told);
    ~PortalShortcuts() override; // ends the session

private slots:
    void activated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                   const QVariantMap &options);
    // The keys the user has set (o session, a(sa{sv}) shortcuts). QtDBus does not hand a slot
    // a QDBusArgument: the message is taken whole.
    void shortcutsChanged(const QDBusMessage &message);
    void sessionClosed();

private:
    void versionKnown(QDBusPendingCallWatcher *watcher);
    void sessionCreated(const PortalRequests::Answer &answer);
    void bound(const PortalRequests::Answer &answer);
    // Stop and Capture, with the keys the program prefers.
    QList<PortalShortcut> wanted() const;
    // Takes the keys the desktop names in `given`, and tells.
    void takeTriggers(const QList<PortalShortcut> &given);
    // Every key unavailable for `why`; the way left is the desktop's own shortcut settings,
    // running the program's commands.
    void fail(HotkeyRefusal why, const std::string &detail = {});
    void tell(); // the desktop has answered

    PortalRequests requests;
    HotkeyBindings preferred;
    std::function<void(Hotkey)> pressed;
    std::function<void(const DesktopShortcuts &)> told;
    QString session;
    DesktopShortcuts state;
};
