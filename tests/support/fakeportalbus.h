// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QVector>

// A private session bus, with the stand-in portal (support/fakeportal.py, at FAKEPORTAL_PATH)
// on it or without one, and the connection of the program under test to it.
class FakePortalBus
{
public:
    FakePortalBus() = default;
    FakePortalBus(const FakePortalBus &) = delete;
    FakePortalBus &operator=(const FakePortalBus &) = delete;
    // What uses the connection must have gone first.
    ~FakePortalBus()
    {
        QDBusConnection::disconnectFromBus(controlName);
        if (!connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(connectionName);
        for (QProcess *process : {&portal, &daemon}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished();
            }
        }
    }

    // The bus and the stand-in started with `portalArguments`, or, without `withPortal`, the bus
    // alone. False with the reason when either could not start.
    bool start(const QStringList &portalArguments, QString *error, bool withPortal = true)
    {
        // The session bus without the system's activatable services: a real portal would start
        // on it where the stand-in is not.
        const QString config = dir.filePath("bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination="
                       "\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                       "</policy></busconfig>") < 0) {
            *error = "cannot write the bus's configuration: " + file.errorString();
            return false;
        }
        file.close();
        daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (!daemon.waitForReadyRead(10000)) {
            *error = "cannot start dbus-daemon: " + daemon.errorString();
            return false;
        }
        busAddress = QString::fromLatin1(daemon.readLine()).trimmed();
        if (!withPortal)
            return true;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        portal.setProcessEnvironment(environment);
        portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal.start("/usr/bin/python3",
                     QStringList{FAKEPORTAL_PATH, dir.filePath("calls")} + portalArguments);
        if (!portal.waitForReadyRead(10000) || portal.readLine().trimmed() != "ready") {
            *error = "the stand-in portal did not start";
            return false;
        }
        return true;
    }

    // A new connection of the program's, as a program started again would have; the one before
    // is closed. Not connected on failure.
    QDBusConnection connect()
    {
        if (!connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(connectionName);
        connectionName = QStringLiteral("portal%1").arg(++connections);
        return QDBusConnection::connectToBus(busAddress, connectionName);
    }

    // The connection connect() made last.
    QDBusConnection connection() const { return QDBusConnection(connectionName); }

    // Calls a method of the stand-in's test interface, org.clicker.FakePortal, and waits for it.
    bool control(const QString &method, const QList<QVariant> &arguments = {})
    {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, controlName);
        QDBusMessage message = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                              "/org/freedesktop/portal/desktop",
                                                              "org.clicker.FakePortal", method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
    }

    // The bus's address, for DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return busAddress; }

    // The calls the stand-in got, in order.
    QVector<QJsonObject> calls() const
    {
        QVector<QJsonObject> list;
        QFile file(dir.filePath("calls"));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    list.append(QJsonDocument::fromJson(line).object());
        return list;
    }
    QStringList methods() const
    {
        QStringList names;
        for (const QJsonObject &call : calls())
            names.append(call["method"].toString());
        return names;
    }

    QTemporaryDir dir;

private:
    QProcess daemon;
    QProcess portal;
    QString busAddress;
    QString connectionName;
    int connections = 0;
    const QString controlName = QStringLiteral("fakeportal control");
};
