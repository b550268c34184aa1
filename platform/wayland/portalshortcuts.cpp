// SPDX-License-Identifier: MIT
#include "portalshortcuts.h"

#include "shortcuttrigger.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <algorithm>

namespace {

// Binds the keys in `bindings` through the portal and reports what became of them. The steps form
// a chain, where an answer starts the next request: the constructor asks for the interface's
// version, versionKnown() for a session, sessionCreated() subscribes to signals and asks to bind,
// and bound() reads the keys. A failure leaves the chain through fail(). After the constructor's
// first report, results gathered in `state` go out through tell(). From then on activated() turns
// signals into calls of `pressed`, and shortcutsChanged() renews the keys.
const QString globalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// Ties a key of the program to its id in the portal's messages: wanted() sends the id, while
// takeTriggers() and activated() find the key by it.
struct Binding
{
    Hotkey key;
    const char *id;
};

// Record is not bound: it is a tool for the window's own desktop work, and a key that starts
// recording from anywhere would be one more key taken from the user.
const Binding bindings[] = {{Hotkey::CapturePointer, "capture"}, {Hotkey::StopRuns, "stop"}};

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    // The order of the fields is the wire format (sa{sv}), so operator>> has to read them in this
    // same order.
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

PortalShortcuts::PortalShortcuts(QDBusConnection bus, const HotkeyBindings &preferred,
                                 std::function<void(Hotkey)> pressed,
                                 std::function<void(const DesktopShortcuts &)> told)
    : requests(std::move(bus)), preferred(preferred), pressed(std::move(pressed)),
      told(std::move(told))
{
    // The list type is registered besides its element, because wanted() is sent as one QVariant
    // holding the whole list, and QtDBus must know how to marshal it.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    for (const Binding &binding : bindings)
        state.unavailable.push_back({binding.key, HotkeyRefusal::WaitingForDesktop});
    // Told directly and not through tell(), which would mark the desktop as having answered. The
    // callback runs inside the constructor, so before the creator holds the new object.
    this->told(state);

    // The version tells whether the portal has the interface at all, before a session is asked
    // for.
    QDBusMessage get = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get.setArguments({globalShortcuts, QStringLiteral("version")});
    auto *watcher = new QDBusPendingCallWatcher(requests.bus().asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalShortcuts::versionKnown);
}

PortalShortcuts::~PortalShortcuts()
{
    // Without a session the handle is empty and nothing is sent.
    requests.closeSession(session);
}

void PortalShortcuts::versionKnown(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        const QDBusError::ErrorType type = reply.error().type();
        // ServiceUnknown means that the portal's name has no owner on the bus and none could be
        // started; another error is taken as a portal without this interface. The version number
        // itself is not read.
        fail(type == QDBusError::ServiceUnknown ? HotkeyRefusal::NoDesktopPortal
                                                : HotkeyRefusal::NoDesktopShortcuts);
        return;
    }
    // KDE Plasma 5.27 binds only the shortcuts CreateSession names, and its BindShortcuts answers
    // with those; newer portals drop that option, and bind what BindShortcuts names. Both are
    // asked.
    requests.ask(globalShortcuts, QStringLiteral("CreateSession"), {},
                 {{QStringLiteral("session_handle_token"), requests.newToken()},
                  {QStringLiteral("shortcuts"), QVariant::fromValue(wanted())}},
                 [this](const PortalRequests::Answer &answer) { sessionCreated(answer); });
}

QList<PortalShortcut> PortalShortcuts::wanted() const
{
    QList<PortalShortcut> shortcuts;
    for (const Binding &binding : bindings) {
        const QString description =
            binding.key == Hotkey::StopRuns ? tr("停止所有点击") : tr("选取一个位置作为点击点");
        QVariantMap properties{{QStringLiteral("description"), description}};
        const auto bound = preferred.find(binding.key);
        // A key missing from `preferred` falls back to the program's default trigger.
        const std::string trigger = desktopShortcutTrigger(
            bound != preferred.end() ? bound->second : defaultHotkeyBindings()[binding.key]);
        // When the trigger has no text form, as with a side button, the hint is left out but the
        // shortcut is still asked for, so the user may pick a key in the desktop.
        if (!trigger.empty())
            properties.insert(QStringLiteral("preferred_trigger"), QString::fromStdString(trigger));
        shortcuts.append({QLatin1String(binding.id), properties});
    }
    return shortcuts;
}

void PortalShortcuts::sessionCreated(const PortalRequests::Answer &answer)
{
    if (!answer.error.isEmpty()) {
        fail(HotkeyRefusal::DesktopFailed,
             "the desktop portal did not open a shortcuts session: " + answer.error.toStdString());
        return;
    }
    const QVariant handle = answer.results.value(QStringLiteral("session_handle"));
    session = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                  ? handle.value<QDBusObjectPath>().path()
                  : handle.toString(); // as some portal versions give it
    // A granted answer without a handle counts as a failure too. Clearing the handle also covers a
    // refusal that carried one, so that the destructor and the signal handlers see no session.
    if (answer.response != 0 || session.isEmpty()) {
        session.clear();
        fail(HotkeyRefusal::DesktopFailed, "the desktop portal did not open a shortcuts session");
        return;
    }
    // Listening before binding, so that nothing sent right after the binding is missed.
    QDBusConnection bus = requests.bus();
    // Activated and ShortcutsChanged come from the portal's common object path and name their
    // session in an argument, so the slots have to compare it with `session`. Closed, by contrast,
    // comes from the session's own path.
    bus.connect(portalService, portalPath, globalShortcuts, QStringLiteral("Activated"), this,
                SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    bus.connect(portalService, portalPath, globalShortcuts, QStringLiteral("ShortcutsChanged"),
                this, SLOT(shortcutsChanged(QDBusMessage)));
    requests.watchSession(session, this, SLOT(sessionClosed()));

    // The empty string is the parent window: a dialog that the desktop shows is tied to no window
    // of the program.
    requests.ask(
        globalShortcuts, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(wanted()), QString()},
        {}, [this](const PortalRequests::Answer &answer) { bound(answer); });
}

void PortalShortcuts::bound(const PortalRequests::Answer &answer)
{
    if (!answer.error.isEmpty()) {
        fail(HotkeyRefusal::DesktopFailed,
             "the desktop portal did not bind the key: " + answer.error.toStdString());
        return;
    }
    // Code 1 is the user's own refusal and is reported apart from other endings, which say nothing
    // about what the user wants.
    if (answer.response == 1) {
        fail(HotkeyRefusal::UserDenied);
        return;
    }
    if (answer.response != 0) {
        fail(HotkeyRefusal::DesktopFailed, "the desktop did not bind the key");
        return;
    }
    const QVariant shortcuts = answer.results.value(QStringLiteral("shortcuts"));
    if (!shortcuts.isValid()) { // bound, without a word on the keys
        // The fresh state drops the entries that were waiting for the desktop, so the keys no
        // longer count as unavailable, though no trigger is known for them.
        state = {};
        tell();
        return;
    }
    // QtDBus leaves a nested structure list as a raw QDBusArgument; qdbus_cast reads it with the
    // operator>> above.
    takeTriggers(qdbus_cast<QList<PortalShortcut>>(shortcuts.value<QDBusArgument>()));
}

void PortalShortcuts::takeTriggers(const QList<PortalShortcut> &given)
{
    // The state is rebuilt from nothing, so `given` must be the full list, not a change to it. If
    // it holds just "capture" with the description "F8", CapturePointer gets the trigger "F8" and
    // StopRuns is reported as NotBoundByDesktop.
    state = {};
    for (const Binding &binding : bindings) {
        const auto shortcut =
            std::find_if(given.begin(), given.end(), [&](const PortalShortcut &candidate) {
                return candidate.id == QLatin1String(binding.id);
            });
        if (shortcut == given.end()) {
            state.unavailable.push_back({binding.key, HotkeyRefusal::NotBoundByDesktop});
            continue;
        }
        const QVariant trigger = shortcut->properties.value(QStringLiteral("trigger_description"));
        if (!trigger.isValid())
            continue; // bound, the key not named
        // A description that is present but empty means bound without a key, which differs from a
        // missing one: there the key goes into neither list.
        if (trigger.toString().isEmpty())
            state.unavailable.push_back({binding.key, HotkeyRefusal::NoKeyInDesktopSettings});
        else
            state.triggers[binding.key] = trigger.toString().toStdString();
    }
    tell();
}

void PortalShortcuts::activated(const QDBusObjectPath &activatedSession, const QString &id,
                                qulonglong, const QVariantMap &)
{
    // The empty check makes presses count for nothing before a session exists and after it has
    // closed.
    if (session.isEmpty() || activatedSession.path() != session)
        return;
    for (const Binding &binding : bindings) {
        if (id == QLatin1String(binding.id))
            pressed(binding.key);
    }
}

void PortalShortcuts::shortcutsChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // The size is tested before the arguments are indexed, and a message for another session is
    // ignored, so it cannot overwrite the keys shown for this one.
    if (!session.isEmpty() && arguments.size() == 2 &&
        arguments[0].value<QDBusObjectPath>().path() == session)
        takeTriggers(qdbus_cast<QList<PortalShortcut>>(arguments[1].value<QDBusArgument>()));
}

void PortalShortcuts::sessionClosed()
{
    // Cleared before the report, so that a late Activated is ignored and the destructor does not
    // close a session that has already ended.
    session.clear();
    fail(HotkeyRefusal::DesktopEndedSession);
}

void PortalShortcuts::fail(HotkeyRefusal why, const std::string &detail)
{
    // Triggers from an earlier binding are dropped as well: once a session ends, no old key is
    // still reported as working.
    state = {};
    for (const Binding &binding : bindings)
        state.unavailable.push_back({binding.key, why, detail});
    tell();
}

void PortalShortcuts::tell()
{
    // Callers start from a fresh state, which loses this flag, so it is set again for each report.
    state.answered = true;
    told(state);
}

std::unique_ptr<HotkeyListener>
listenForDesktopShortcuts(const HotkeyBindings &preferred, std::function<void(Hotkey)> pressed,
                          std::function<void(const DesktopShortcuts &)> told)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus there is no listener to report later, so the reason is told here, before the
    // null pointer is returned.
    if (!bus.isConnected()) {
        DesktopShortcuts none;
        none.answered = true;
        for (const Binding &binding : bindings)
            none.unavailable.push_back({binding.key, HotkeyRefusal::NoSessionBus});
        told(none);
        return nullptr;
    }
    return std::make_unique<PortalShortcuts>(bus, preferred, std::move(pressed), std::move(told));
}
