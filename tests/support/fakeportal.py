#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A stand-in for xdg-desktop-portal's RemoteDesktop, ScreenCast and GlobalShortcuts, for the tests.

Owns org.freedesktop.portal.Desktop on the session bus it is started on, answers every request
at once through its Request object, and appends each call it gets to LOG as one JSON line:
{"interface": NAME, "method": NAME, "args": [...]}.

    fakeportal.py LOG [--refuse] [--monitor NODE,X,Y,WIDTH,HEIGHT]... [--no-token] [--hold MS]
                      [--no-shortcuts] [--refuse-shortcuts] [--binds-at-creation]
                      [--trigger ID=TEXT]...

--refuse answers Start as a user who said no (response 1); --refuse-shortcuts answers
BindShortcuts so. --no-token keeps nothing for the next session, as RemoteDesktop version 1.
--hold MS handles the pointer's calls as xdg-desktop-portal does, each on a thread of its own: a
call that comes while none is under way is made, and answered, MS milliseconds later; one that
comes meanwhile is made at once, overtaking it. --no-shortcuts leaves GlobalShortcuts out, as a desktop without it. --binds-at-creation binds as
KDE Plasma 5.27 does: the shortcuts CreateSession's `shortcuts` option names, BindShortcuts
ignoring its list and answering with those; otherwise CreateSession drops the option, as current
portals do.
--trigger sets the key the user gave a shortcut (the preferred trigger otherwise; an empty
TEXT: none). The tests drive the desktop's side through org.clicker.FakePortal on the same object:
Activate(id) sends Activated for every session, SetTrigger(id, text) changes a trigger and sends
ShortcutsChanged, CloseSessions() closes every session.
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
GLOBAL_SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
CONTROL = "org.clicker.FakePortal"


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
        self.path = path
        self.remote = False  # a remote desktop session, open

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.portal.record(SESSION, "Close", [])

    @dbus.service.signal(SESSION, signature="a{sv}")
    def Closed(self, details):
        pass


class PortalObject(dbus.service.Object):
    """What every interface of the stand-in shares: the log, the requests and the sessions."""

    def __init__(self, bus, log):
        super().__init__(bus, PATH)
        self.bus = bus
        self.log = log
        self.objects = []

    def record(self, interface, method, args):
        with open(self.log, "a") as log:
            log.write(json.dumps({"interface": interface, "method": method,
                                  "args": plain(args)}) + "\n")

    def answer(self, sender, options, response, results):
        name = sender[1:].replace(".", "_")
        path = "%s/request/%s/%s" % (PATH, name, options["handle_token"])
        request = Request(self.bus, path)
        self.objects.append(request)
        GLib.idle_add(lambda: request.Response(dbus.UInt32(response),
                                               dbus.Dictionary(results, signature="sv")) and False)
        return dbus.ObjectPath(path)

    def session(self, sender, options):
        name = sender[1:].replace(".", "_")
        path = "%s/session/%s/%s" % (PATH, name, options["session_handle_token"])
        # As xdg-desktop-portal does, a session asked for again under the same name closes the
        # one before.
        for old in [o for o in self.objects if isinstance(o, Session) and o.path == path]:
            self.objects.remove(old)
            self.bound.pop(path, None)
            old.Closed(dbus.Dictionary({}, signature="sv"))
            old.remove_from_connection()
        session = Session(self.bus, path, self)
        self.objects.append(session)
        return session


class GlobalShortcuts(PortalObject):
    def __init__(self, bus, log, offered, refuse_bind, binds_at_creation, triggers):
        super().__init__(bus, log)
        self.offered = offered
        self.refuse_bind = refuse_bind
        self.binds_at_creation = binds_at_creation
        self.triggers = triggers  # by shortcut id; the preferred trigger where not given
        self.bound = {}  # session path: {id: description}

    def shortcuts(self, session):
        return dbus.Array([
            dbus.Struct((id, dbus.Dictionary({
                "description": description,
                "trigger_description": self.triggers[id]}, signature="sv")), signature="sa{sv}")
            for id, description in self.bound[session].items()], signature="(sa{sv})")

    def check_offered(self):
        if not self.offered:
            raise dbus.exceptions.DBusException(
                "No such interface", name="org.freedesktop.DBus.Error.UnknownMethod")

    @dbus.service.method(GLOBAL_SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        self.check_offered()
        self.record(GLOBAL_SHORTCUTS, "CreateSession", [options])
        session = self.session(sender, options)
        self.bound[session.path] = {}
        if self.binds_at_creation:
            self.bind(session.path, options.get("shortcuts", []))
        return self.answer(sender, options, 0,
                           {"session_handle": dbus.ObjectPath(session.path)})

    @dbus.service.method(GLOBAL_SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender):
        self.check_offered()
        self.record(GLOBAL_SHORTCUTS, "BindShortcuts", [session, shortcuts, parent, options])
        if self.refuse_bind:
            return self.answer(sender, options, 1, {})
        if not self.binds_at_creation:
            self.bind(session, shortcuts)
        return self.answer(sender, options, 0, {"shortcuts": self.shortcuts(session)})

    def bind(self, session, shortcuts):
        for id, properties in shortcuts:
            self.bound[session][str(id)] = str(properties["description"])
            self.triggers.setdefault(str(id), str(properties.get("preferred_trigger", "")))

    @dbus.service.signal(GLOBAL_SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, id, timestamp, options):
        pass

    @dbus.service.signal(GLOBAL_SHORTCUTS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session, shortcuts):
        pass

    @dbus.service.method(CONTROL, in_signature="s", out_signature="")
    def Activate(self, id):
        for session in self.bound:
            self.Activated(dbus.ObjectPath(session), id, dbus.UInt64(1700000000000000),
                           dbus.Dictionary({}, signature="sv"))

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def SetTrigger(self, id, text):
        self.triggers[str(id)] = str(text)
        for session in self.bound:
            self.ShortcutsChanged(dbus.ObjectPath(session), self.shortcuts(session))

    @dbus.service.method(CONTROL, in_signature="", out_signature="")
    def CloseSessions(self):
        for session in [o for o in self.objects if isinstance(o, Session)]:
            if self.bound.pop(session.path, None) is not None or session.remote:
                session.remote = False
                session.Closed(dbus.Dictionary({}, signature="sv"))


class Portal(GlobalShortcuts):
    def __init__(self, bus, log, refuse, monitors, keeps_token, hold_ms, shortcuts):
        super().__init__(bus, log, **shortcuts)
        self.refuse = refuse
        self.monitors = monitors
        self.keeps_token = keeps_token
        self.hold_ms = hold_ms
        self.holding = False
        self.tokens = 0

    def notify(self, method, args, reply):
        def make():
            self.record(REMOTE_DESKTOP, method, args)
            reply()
        if not self.hold_ms or self.holding:
            make()
            return

        def made_later():
            self.holding = False
            make()
            return False
        self.holding = True
        GLib.timeout_add(self.hold_ms, made_later)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == GLOBAL_SHORTCUTS:
            self.check_offered()
            return dbus.UInt32(1, variant_level=1)
        return dbus.UInt32(2, variant_level=1)

    @dbus.service.method(REMOTE_DESKTOP, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        self.record(REMOTE_DESKTOP, "CreateSession", [options])
        session = self.session(sender, options)
        session.remote = True
        return self.answer(sender, options, 0, {"session_handle": session.path})

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SelectDevices(self, session, options, sender):
        self.record(REMOTE_DESKTOP, "SelectDevices", [session, options])
        return self.answer(sender, options, 0, {})

    @dbus.service.method(SCREEN_CAST, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SelectSources(self, session, options, sender):
        self.record(SCREEN_CAST, "SelectSources", [session, options])
        return self.answer(sender, options, 0, {})

    @dbus.service.method(REMOTE_DESKTOP, in_signature="osa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Start(self, session, parent, options, sender):
        self.record(REMOTE_DESKTOP, "Start", [session, parent, options])
        if self.refuse:
            return self.answer(sender, options, 1, {})
        streams = dbus.Array([
            dbus.Struct((dbus.UInt32(node), dbus.Dictionary({
                "position": dbus.Struct((dbus.Int32(x), dbus.Int32(y)), signature="ii"),
                "size": dbus.Struct((dbus.Int32(w), dbus.Int32(h)), signature="ii"),
                "source_type": dbus.UInt32(1)}, signature="sv")), signature="ua{sv}")
            for node, x, y, w, h in self.monitors], signature="(ua{sv})")
        results = {"devices": dbus.UInt32(2), "streams": streams}
        if self.keeps_token:
            self.tokens += 1
            results.update({"persist_mode": dbus.UInt32(2),
                            "restore_token": "restore-%d" % self.tokens})
        return self.answer(sender, options, 0, results)

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}udd", out_signature="",
                         async_callbacks=("reply", "error"))
    def NotifyPointerMotionAbsolute(self, session, options, stream, x, y, reply, error):
        self.notify("NotifyPointerMotionAbsolute", [session, options, stream, x, y], reply)

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}iu", out_signature="",
                         async_callbacks=("reply", "error"))
    def NotifyPointerButton(self, session, options, button, state, reply, error):
        self.notify("NotifyPointerButton", [session, options, button, state], reply)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--refuse", action="store_true")
    parser.add_argument("--monitor", action="append", default=[])
    parser.add_argument("--no-token", action="store_true")
    parser.add_argument("--hold", type=int, default=0)
    parser.add_argument("--no-shortcuts", action="store_true")
    parser.add_argument("--refuse-shortcuts", action="store_true")
    parser.add_argument("--binds-at-creation", action="store_true")
    parser.add_argument("--trigger", action="append", default=[])
    arguments = parser.parse_args()
    monitors = [tuple(int(v) for v in m.split(",")) for m in arguments.monitor]
    shortcuts = {"offered": not arguments.no_shortcuts,
                 "refuse_bind": arguments.refuse_shortcuts,
                 "binds_at_creation": arguments.binds_at_creation,
                 "triggers": dict(t.split("=", 1) for t in arguments.trigger)}

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, arguments.log, arguments.refuse, monitors, not arguments.no_token,
                    arguments.hold, shortcuts)
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
