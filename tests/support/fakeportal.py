#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A stand-in for xdg-desktop-portal's RemoteDesktop and ScreenCast, for the tests.

Owns org.freedesktop.portal.Desktop on the session bus it is started on, answers every request
at once through its Request object, and appends each call it gets to LOG as one JSON line:
{"method": NAME, "args": [...]}.

    fakeportal.py LOG [--refuse] [--monitor NODE,X,Y,WIDTH,HEIGHT]...

--refuse answers Start as a user who said no (response 1).
"""
import argparse
import json

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
REMOTE_DESKTOP = "org.freedesktop.portal.RemoteDesktop"
SCREEN_CAST = "org.freedesktop.portal.ScreenCast"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"


def plain(value):
    """The value as JSON can hold it."""
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Double, float)):
        return float(value)
    if isinstance(value, (int, dbus.Int32, dbus.UInt32, dbus.Int64, dbus.UInt64)):
        return int(value)
    return str(value)


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.portal = portal

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.portal.record("Close", [])


class Portal(dbus.service.Object):
    def __init__(self, bus, log, refuse, monitors):
        super().__init__(bus, PATH)
        self.bus = bus
        self.log = log
        self.refuse = refuse
        self.monitors = monitors
        self.tokens = 0
        self.objects = []

    def record(self, method, args):
        with open(self.log, "a") as log:
            log.write(json.dumps({"method": method, "args": plain(args)}) + "\n")

    def answer(self, sender, options, response, results):
        name = sender[1:].replace(".", "_")
        path = "%s/request/%s/%s" % (PATH, name, options["handle_token"])
        request = Request(self.bus, path)
        self.objects.append(request)
        GLib.idle_add(lambda: request.Response(dbus.UInt32(response),
                                               dbus.Dictionary(results, signature="sv")) and False)
        return dbus.ObjectPath(path)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return dbus.UInt32(2, variant_level=1)

    @dbus.service.method(REMOTE_DESKTOP, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        self.record("CreateSession", [options])
        name = sender[1:].replace(".", "_")
        session = "%s/session/%s/%s" % (PATH, name, options["session_handle_token"])
        self.objects.append(Session(self.bus, session, self))
        return self.answer(sender, options, 0, {"session_handle": session})

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SelectDevices(self, session, options, sender):
        self.record("SelectDevices", [session, options])
        return self.answer(sender, options, 0, {})

    @dbus.service.method(SCREEN_CAST, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SelectSources(self, session, options, sender):
        self.record("SelectSources", [session, options])
        return self.answer(sender, options, 0, {})

    @dbus.service.method(REMOTE_DESKTOP, in_signature="osa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Start(self, session, parent, options, sender):
        self.record("Start", [session, parent, options])
        if self.refuse:
            return self.answer(sender, options, 1, {})
        self.tokens += 1
        streams = dbus.Array([
            dbus.Struct((dbus.UInt32(node), dbus.Dictionary({
                "position": dbus.Struct((dbus.Int32(x), dbus.Int32(y)), signature="ii"),
                "size": dbus.Struct((dbus.Int32(w), dbus.Int32(h)), signature="ii"),
                "source_type": dbus.UInt32(1)}, signature="sv")), signature="ua{sv}")
            for node, x, y, w, h in self.monitors], signature="(ua{sv})")
        return self.answer(sender, options, 0, {
            "devices": dbus.UInt32(2), "streams": streams, "persist_mode": dbus.UInt32(2),
            "restore_token": "restore-%d" % self.tokens})

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}udd", out_signature="")
    def NotifyPointerMotionAbsolute(self, session, options, stream, x, y):
        self.record("NotifyPointerMotionAbsolute", [session, options, stream, x, y])

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}iu", out_signature="")
    def NotifyPointerButton(self, session, options, button, state):
        self.record("NotifyPointerButton", [session, options, button, state])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--refuse", action="store_true")
    parser.add_argument("--monitor", action="append", default=[])
    arguments = parser.parse_args()
    monitors = [tuple(int(v) for v in m.split(",")) for m in arguments.monitor]

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, arguments.log, arguments.refuse, monitors)
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
