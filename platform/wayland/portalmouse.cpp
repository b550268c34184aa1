// SPDX-License-Identifier: MIT
#include "portalmouse.h"

#include "evdevbutton.h"
#include "mouseroute.h"
#include "pointfile/atomicwrite.h"
#include "points/nearestarea.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

// Sends mouse input through the desktop portal's RemoteDesktop interface over D-Bus. prepare()
// starts a chain of requests (CreateSession, SelectDevices, SelectSources, Start) in which
// answered() handles each reply and sends the next request, and finish() reports the outcome to
// everyone waiting. Once started, moves and buttons are blocking calls on that session, with
// desktop positions translated into the coordinates of one granted stream. The mutex guards the
// session handle, the streams and the reason for a loss, which can be read while the session
// changes.
const QString remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString screenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");

// A bit in the portal's set of device types: sent as the request, then used as a mask on the
// devices granted.
constexpr uint pointerDevice = 2;
constexpr uint monitorSource = 1;
constexpr uint persistUntilRevoked = 2;
// How long each call of a click waits for the portal: Stop waits for a click under way.
constexpr int timeoutMs = 500;
// How long the portal, started by the bus on first use, may take to answer whether it is there.
constexpr int portalStartMs = 10000;

// Unpacks a D-Bus structure of two integers. A property that is absent or is no D-Bus argument
// gives (0, 0), so a stream without a position lies at the desktop's origin.
QPoint pair(const QVariant &value)
{
    int x = 0, y = 0;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginStructure();
        argument >> x >> y;
        argument.endStructure();
    }
    return {x, y};
}

} // namespace

PortalMouse::PortalMouse(QDBusConnection bus, QString tokenFile, Streams streamsAsked)
    : bus(bus), tokenFile(std::move(tokenFile)), streamsAsked(streamsAsked),
      requests(std::move(bus))
{}

PortalMouse::~PortalMouse()
{
    requests.closeSession(session.path());
}

QString PortalMouse::defaultTokenFile()
{
    // An unset variable reads as an empty string, so unset and empty both take the fallback.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/clicker/remote-desktop-token");
}

// Answers at once when a session is running. Otherwise the caller joins the queue, and only the
// first one starts the chain; those that come while it is under way share its outcome, so the user
// is not asked twice.
void PortalMouse::prepare(const PrepareDone &done)
{
    if (started) {
        done(true, {});
        return;
    }
    waiting.push_back(done);
    if (step != Step::Idle)
        return; // already asking
    request(Step::CreateSession, remoteDesktop, QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), requests.newToken()}});
}

void PortalMouse::request(Step next, const QString &interface, const QString &method,
                          QList<QVariant> arguments, QVariantMap options)
{
    // Set before asking, because answered() tells which request a reply belongs to by this field
    // alone. That works only while one request is outstanding at a time.
    step = next;
    requests.ask(interface, method, std::move(arguments), std::move(options),
                 [this](const PortalRequests::Answer &answer) { answered(answer); });
}

void PortalMouse::answered(const PortalRequests::Answer &answer)
{
    // Failures are sorted out before the step is looked at, so each case below can rely on a
    // successful answer. An error means the call itself failed; a nonzero response means the
    // portal answered without granting.
    if (!answer.error.isEmpty()) {
        finish(false, tr("桌面门户出错：%1").arg(answer.error).toStdString());
        return;
    }
    if (answer.response == 1) {
        finish(false, tr("用户拒绝了远程控制请求").toStdString());
        return;
    }
    if (answer.response != 0) {
        finish(false, tr("桌面门户未能建立远程控制会话").toStdString());
        return;
    }
    const QVariantMap &results = answer.results;
    switch (step) {
    case Step::Idle:
        break;
    case Step::CreateSession: {
        setSessionHandle(
            QDBusObjectPath(results.value(QStringLiteral("session_handle")).toString()));
        // Persistence and the saved token together let the portal restore an earlier consent
        // without a dialog. A missing or blank token file is no error: the option is left out and
        // the user is asked.
        QVariantMap options{{QStringLiteral("types"), pointerDevice},
                            {QStringLiteral("persist_mode"), persistUntilRevoked}};
        QFile saved(tokenFile);
        if (saved.open(QIODevice::ReadOnly)) {
            const QString token = QString::fromUtf8(saved.readAll()).trimmed();
            if (!token.isEmpty())
                options.insert(QStringLiteral("restore_token"), token);
        }
        request(Step::SelectDevices, remoteDesktop, QStringLiteral("SelectDevices"),
                {QVariant::fromValue(sessionHandle())}, options);
        break;
    }
    // The sources are chosen on the same session although the interface is ScreenCast: absolute
    // pointer motion is given relative to a stream, so a session without one has nowhere to aim.
    case Step::SelectDevices:
        request(Step::SelectSources, screenCast, QStringLiteral("SelectSources"),
                {QVariant::fromValue(sessionHandle())},
                {{QStringLiteral("types"), monitorSource},
                 {QStringLiteral("multiple"), streamsAsked == Streams::EachMonitor}});
        break;
    case Step::SelectSources:
        request(Step::Start, remoteDesktop, QStringLiteral("Start"),
                {QVariant::fromValue(sessionHandle()), QString()}, {});
        break;
    case Step::Start: {
        // The user may grant a session without the pointer. Devices 3 contains the bit 2 and
        // passes; devices 1 does not and is refused.
        if (!(results.value(QStringLiteral("devices")).toUInt() & pointerDevice)) {
            finish(false, tr("远程控制会话中没有指针设备").toStdString());
            return;
        }
        std::vector<Stream> granted;
        // The argument is read strictly in sequence: each structure has to be entered, read in the
        // order node then properties, and left before the next one.
        const QDBusArgument list = results.value(QStringLiteral("streams")).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            uint node = 0;
            QVariantMap properties;
            list.beginStructure();
            list >> node >> properties;
            list.endStructure();
            granted.push_back(
                {node, QRect(pair(properties.value(QStringLiteral("position"))),
                             QSize(pair(properties.value(QStringLiteral("size"))).x(),
                                   pair(properties.value(QStringLiteral("size"))).y()))});
        }
        list.endArray();
        if (granted.empty()) {
            finish(false, tr("远程控制会话中没有显示器").toStdString());
            return;
        }
        // Each successful start replaces the saved token when the portal hands out a new one. The
        // file is readable by its owner alone, since the token stands for the user's consent.
        const QString token = results.value(QStringLiteral("restore_token")).toString();
        if (!token.isEmpty()) {
            QDir().mkpath(QFileInfo(tokenFile).path());
            // A token left half written would fail the next session's restore; the user is
            // asked again then, which is all a failed write costs.
            QString error;
            writeAtomically(
                tokenFile,
                [&token](QIODevice &device, QString *) {
                    return device.write(token.toUtf8()) >= 0;
                },
                &error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        {
            // The list is built before the lock is taken, so other threads see either the old
            // streams or the complete new ones. An earlier loss is forgotten here.
            std::lock_guard lock(mutex);
            streams = std::move(granted);
            lost.clear();
        }
        requests.watchSession(sessionHandle().path(), this, SLOT(sessionClosed()));
        // Has to come before finish(), whose callbacks may move or click at once and would get
        // nothing done while this is false.
        started = true;
        finish(true, {});
        break;
    }
    }
}

void PortalMouse::finish(bool granted, const std::string &why)
{
    step = Step::Idle;
    // A session refused after it was created is still open on the desktop's side.
    if (!granted && !sessionHandle().path().isEmpty()) {
        requests.closeSession(sessionHandle().path());
        setSessionHandle(QDBusObjectPath());
    }
    // The queue is emptied and the step set back to Idle before any callback runs, so a callback
    // may call prepare() again without changing the list being walked.
    const std::vector<PrepareDone> answers = std::move(waiting);
    waiting.clear();
    for (const PrepareDone &done : answers)
        done(granted, why);
}

// Returns a copy made under the lock, so that D-Bus calls can use the handle without holding the
// mutex while they wait.
QDBusObjectPath PortalMouse::sessionHandle() const
{
    std::lock_guard lock(mutex);
    return session;
}

void PortalMouse::setSessionHandle(const QDBusObjectPath &handle)
{
    std::lock_guard lock(mutex);
    session = handle;
}

// Runs when the desktop ends the session. Moves and buttons then do nothing, and the next
// prepare() goes through the whole chain again; the reason is kept until a later Start succeeds.
void PortalMouse::sessionClosed()
{
    started = false;
    std::lock_guard lock(mutex);
    streams.clear();
    session = QDBusObjectPath();
    lost = tr("桌面结束了远程控制会话").toStdString();
}

std::string PortalMouse::inputLost() const
{
    std::lock_guard lock(mutex);
    return started ? std::string() : lost;
}

// A snapshot of the granted streams, which later changes do not alter. It holds no monitors before
// a session starts or after it is closed.
std::shared_ptr<const DesktopLayout> PortalMouse::desktopLayout()
{
    std::lock_guard lock(mutex);
    QVector<DesktopLayout::Monitor> monitors;
    for (const Stream &stream : streams)
        monitors.append({stream.area, 1});
    return std::make_shared<const DesktopLayout>(monitors);
}

// Only builds the message. The session handle and an empty options map come first, as the portal's
// Notify methods expect, then the method's own arguments.
QDBusMessage PortalMouse::call(const QString &method, const QList<QVariant> &arguments) const
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(portalService, portalPath, remoteDesktop, method);
    message.setArguments(QList<QVariant>{QVariant::fromValue(sessionHandle()), QVariantMap()} +
                         arguments);
    return message;
}

// Translates a desktop position into one inside the nearest stream, and fails when there are none.
// For an area 1920 wide that begins at x 1920, x 2000 becomes 80, while 5000 is held to the last
// column, 3839, and becomes 1919.
bool PortalMouse::streamPosition(int x, int y, uint &stream, double &streamX, double &streamY) const
{
    std::lock_guard lock(mutex);
    const Stream *nearest =
        nearestArea(streams, {x, y}, [](const Stream &candidate) { return candidate.area; });
    if (!nearest)
        return false;
    stream = nearest->node;
    streamX = std::clamp(x, nearest->area.left(), nearest->area.right()) - nearest->area.left();
    streamY = std::clamp(y, nearest->area.top(), nearest->area.bottom()) - nearest->area.top();
    return true;
}

// Blocks until the portal answers; an error or a timeout gives false. With 500 ms for each call,
// the three calls of a click wait 1500 ms at most.
bool PortalMouse::notify(const QString &method, const QList<QVariant> &arguments)
{
    return bus.call(call(method, arguments), QDBus::Block, timeoutMs).type() ==
           QDBusMessage::ReplyMessage;
}

bool PortalMouse::moveAndWait(int x, int y)
{
    uint stream;
    double streamX, streamY;
    // The order matters: the stream and its coordinates are unset until streamPosition() succeeds,
    // and notify() is reached only then.
    return started && streamPosition(x, y, stream, streamX, streamY) &&
           notify(QStringLiteral("NotifyPointerMotionAbsolute"), {stream, streamX, streamY});
}

bool PortalMouse::buttonAndWait(MouseButton button, bool down)
{
    // The casts fix the D-Bus types, which follow from the type in each QVariant: a signed button
    // code and an unsigned state, 1 for down and 0 for up.
    return started && notify(QStringLiteral("NotifyPointerButton"),
                             {int(evdevButton(button)), uint(down ? 1 : 0)});
}

void PortalMouse::moveTo(int x, int y)
{
    moveAndWait(x, y);
}

void PortalMouse::press(MouseButton button)
{
    buttonAndWait(button, true);
}

void PortalMouse::release(MouseButton button)
{
    buttonAndWait(button, false);
}

// xdg-desktop-portal hands each call to its backend from a thread of its own, so calls sent back
// to back may reach the desktop in another order: each waits for the answer to the one before.
// A motion left unanswered is not pressed on, as the pointer may not be there yet; a press is
// always released, so that no button is left down.
void PortalMouse::clickAt(int x, int y)
{
    if (!moveAndWait(x, y))
        return;
    buttonAndWait(MouseButton::Left, true);
    buttonAndWait(MouseButton::Left, false);
}

// Reads the interface's version property as a probe: the value is ignored, and any reply other
// than an error means the portal offers RemoteDesktop.
bool remoteDesktopPortalOffered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get.setArguments({remoteDesktop, QStringLiteral("version")});
    return bus.call(get, QDBus::Block, portalStartMs).type() == QDBusMessage::ReplyMessage;
}

// Checks only that there is a session bus; whether the portal grants input is learnt in prepare().
std::unique_ptr<Mouse> createPortalMouse(std::string &error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        error = "no session bus for the desktop portal";
        return nullptr;
    }
    // KDE Plasma (5.27) places every stream's motion on the output it started streaming last, and
    // names no stream's position; asked for one stream, it gives the whole workspace in desktop
    // coordinates.
    const char *desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // The null test comes first because getenv gives null for an unset variable, which cannot be
    // made into a std::string.
    const PortalMouse::Streams streams = desktop && sessionDesktopIs(desktop, "KDE")
                                             ? PortalMouse::Streams::WholeWorkspace
                                             : PortalMouse::Streams::EachMonitor;
    return std::make_unique<PortalMouse>(bus, PortalMouse::defaultTokenFile(), streams);
}
