#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A real desktop, headless, for the tests: GNOME's mutter or KDE's kwin_wayland, each with its
own xdg-desktop-portal backend, PipeWire and WirePlumber, two monitors, and a window on each
monitor that reports the presses it gets.

    realdesktop.py gnome|kde DIR

Run inside a dbus-run-session of its own, as an unprivileged user, with HOME and XDG_RUNTIME_DIR
in DIR. Writes lines to standard output:
    env NAME=VALUE      what a client of this desktop needs (before "ready")
    monitor X Y W H     a monitor, in desktop coordinates (before "ready")
    ready               the desktop, and the windows on every monitor, are up
    press X Y BUTTON    a window saw a press at the desktop pixel X, Y
    done COMMAND | failed COMMAND: WHY
and takes commands on standard input, one a line:
    keys CODE...        types these evdev key codes, each pressed and released, through the
                        RemoteDesktop portal's keyboard (the desktop's keyboard: shortcuts see them)
    consent allow|refuse  answers the desktop's next consent dialog, when it comes, as a person
                        would, through accessibility (GNOME); done at once
    press LABEL         presses the button with this label, through accessibility
    label-starts TEXT   waits until a label's text starts with TEXT
    window-shown TITLE  waits until a window called TITLE is shown
    click-loop N X,Y... clicks the spots in turn, N clicks, through a RemoteDesktop session of its
                        own over one stream of the whole desktop, each call waiting for its answer,
                        and says "seconds S" before "done": a bare loop for the benchmarks
The desktop ends when standard input does.
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time

import gi
from gi.repository import Gio, GLib

# GTK connects to the display as it is imported: after the desktop has started.
Gdk = Gtk = None

PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
REMOTE_DESKTOP = "org.freedesktop.portal.RemoteDesktop"
KEYBOARD_DEVICE = 1
POINTER_DEVICE = 2
BUTTON_LEFT = 0x110
GNOME_MONITORS = ["1920x1080", "1280x720"]
KDE_OUTPUT = (1280, 800)

# What the harness started, ended when it ends.
children = []


def ends_with_the_harness():
    """Run in each child before it starts: it gets SIGTERM when the harness goes, also when the
    harness is killed. (The harness itself so follows the dbus-run-session that runs it.)"""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def end_children():
    for child in reversed(children):
        child.terminate()
    for child in reversed(children):
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def wait_for(check, seconds, what):
    deadline = time.monotonic() + seconds
    while not check():
        if time.monotonic() > deadline:
            raise RuntimeError("%s did not come in %d s" % (what, seconds))
        time.sleep(0.05)


def start_desktop(kind, workdir):
    """Starts the sound server and the compositor; the environment of their clients."""
    environment = dict(os.environ)
    environment.update({"XDG_SESSION_TYPE": "wayland",
                        "XDG_CURRENT_DESKTOP": "GNOME" if kind == "gnome" else "KDE",
                        "GDK_BACKEND": "wayland", "QT_QPA_PLATFORM": "wayland",
                        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                        "WAYLAND_DISPLAY": "wayland-" + kind})
    # The portal and its backends are started by the bus: they take its activation environment.
    subprocess.run(["dbus-update-activation-environment"] +
                   ["%s=%s" % (name, environment[name]) for name in
                    ("XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "WAYLAND_DISPLAY",
                     "XDG_RUNTIME_DIR", "HOME", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")],
                   check=True)
    log = open(os.path.join(workdir, "desktop.log"), "a")
    for program in (["pipewire"], ["wireplumber"]):
        children.append(subprocess.Popen(program, env=environment, stdout=log, stderr=log,
                                         preexec_fn=ends_with_the_harness))
    if kind == "gnome":
        # The consent dialog's switch flips only without animations.
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface",
                        "enable-animations", "false"], env=environment, check=True)
        command = ["mutter", "--headless", "--wayland", "--no-x11",
                   "--wayland-display", environment["WAYLAND_DISPLAY"]]
        for size in GNOME_MONITORS:
            command += ["--virtual-monitor", size]
    else:
        # Debian gives kwin_wayland a file capability, which a container's bounding set may
        # lack: a copy has none.
        # kwin pushes a pointer that reaches a screen edge with an action (the top left corner
        # opens the overview) back by a pixel, as it would a person's: not here.
        os.makedirs(os.path.join(workdir, ".config"), exist_ok=True)
        with open(os.path.join(workdir, ".config", "kwinrc"), "w") as config:
            config.write("[Windows]\nElectricBorderPushbackPixels=0\n"
                         "[Effect-overview]\nBorderActivate=9\n")
        kwin = os.path.join(workdir, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
        command = [kwin, "--virtual", "--width", str(KDE_OUTPUT[0]),
                   "--height", str(KDE_OUTPUT[1]), "--output-count", "2",
                   "--socket", environment["WAYLAND_DISPLAY"], "--no-lockscreen"]
    compositor = subprocess.Popen(command, env=environment, stdout=log, stderr=log,
                                  preexec_fn=ends_with_the_harness)
    children.append(compositor)
    socket = os.path.join(environment["XDG_RUNTIME_DIR"], environment["WAYLAND_DISPLAY"])
    wait_for(lambda: os.path.exists(socket) or compositor.poll() is not None, 60,
             "the compositor's socket")
    if compositor.poll() is not None:
        raise RuntimeError("the compositor ended (see %s)" % log.name)
    return environment


class Portal:
    """The RemoteDesktop portal, for a keyboard session of the harness's own."""

    def __init__(self, bus, several_streams):
        self.bus = bus
        # GNOME streams each monitor; KDE Plasma one over the whole desktop.
        self.several_streams = several_streams
        self.session = None
        self.tokens = 0

    def request(self, method, arguments, options, answered, interface=REMOTE_DESKTOP):
        self.tokens += 1
        token = "harness%d" % self.tokens
        sender = self.bus.get_unique_name()[1:].replace(".", "_")
        path = "%s/request/%s/%s" % (PORTAL_PATH, sender, token)
        subscription = []

        def response(connection, sender_name, object_path, interface, signal, parameters):
            self.bus.signal_unsubscribe(subscription[0])
            code, results = parameters.unpack()
            answered(code, results)
        subscription.append(self.bus.signal_subscribe(
            PORTAL, "org.freedesktop.portal.Request", "Response", path, None,
            Gio.DBusSignalFlags.NONE, response))
        options = dict(options)
        options["handle_token"] = GLib.Variant("s", token)
        self.bus.call_sync(PORTAL, PORTAL_PATH, interface, method,
                           GLib.Variant(arguments[0], tuple(arguments[1]) + (options,)),
                           None, Gio.DBusCallFlags.NONE, 60000, None)

    def open(self, devices, ready):
        """A session with `devices` (and, with the pointer, one stream over the monitors);
        `ready(None)` once started, or `ready(why)`."""
        if self.session:
            ready(None)
            return

        def started(code, results):
            if code == 0 and "streams" in results:
                self.stream = results["streams"][0][0]
            ready(None if code == 0 else "Start answered %d" % code)

        def sources_selected(code, results):
            if code != 0:
                ready("SelectSources answered %d" % code)
                return
            self.request("Start", ("(osa{sv})", (self.session, "")), {}, started)

        def selected(code, results):
            if code != 0:
                ready("SelectDevices answered %d" % code)
                return
            if devices & POINTER_DEVICE:
                self.request("SelectSources", ("(oa{sv})", (self.session,)),
                             {"types": GLib.Variant("u", 1),
                              "multiple": GLib.Variant("b", self.several_streams)},
                             sources_selected,
                             "org.freedesktop.portal.ScreenCast")
            else:
                sources_selected(0, {})

        def created(code, results):
            if code != 0:
                ready("CreateSession answered %d" % code)
                return
            self.session = results["session_handle"]
            self.request("SelectDevices", ("(oa{sv})", (self.session,)),
                         {"types": GLib.Variant("u", devices)}, selected)
        self.request("CreateSession", ("(a{sv})", ()),
                     {"session_handle_token": GLib.Variant("s", "harness%d" % devices)}, created)

    def notify(self, method, signature, arguments):
        self.bus.call_sync(PORTAL, PORTAL_PATH, REMOTE_DESKTOP, method,
                           GLib.Variant(signature, (self.session, {}) + arguments),
                           None, Gio.DBusCallFlags.NONE, 10000, None)

    def click_loop(self, clicks, spots):
        """Clicks `spots` in turn, each call waiting for its answer; the seconds it took."""
        begun = time.monotonic()
        for i in range(clicks):
            x, y = spots[i % len(spots)]
            self.notify("NotifyPointerMotionAbsolute", "(oa{sv}udd)",
                        (self.stream, float(x), float(y)))
            for state in (1, 0):
                self.notify("NotifyPointerButton", "(oa{sv}iu)", (BUTTON_LEFT, state))
        return time.monotonic() - begun

    def type_keys(self, codes):
        for code in codes:
            for state in (1, 0):
                self.notify("NotifyKeyboardKeycode", "(oa{sv}iu)", (code, state))


def plug_pointer(bus):
    """Headless mutter has no pointer until a remote desktop session makes one: a session of
    mutter's own, kept open, gives it one, so that a window's first click is not lost."""
    session = bus.call_sync("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                            "org.gnome.Mutter.RemoteDesktop", "CreateSession", None,
                            GLib.VariantType("(o)"), Gio.DBusCallFlags.NONE, 10000,
                            None).unpack()[0]
    for method, arguments in (("Start", None),
                              ("NotifyPointerMotionRelative", GLib.Variant("(dd)", (0.0, 0.0)))):
        bus.call_sync("org.gnome.Mutter.RemoteDesktop", session,
                      "org.gnome.Mutter.RemoteDesktop.Session", method, arguments, None,
                      Gio.DBusCallFlags.NONE, 10000, None)


def show_observers(on_ready):
    """A full-screen window on every monitor, saying where it is pressed."""
    display = Gdk.Display.get_default()
    screen = Gdk.Screen.get_default()
    monitors = [display.get_monitor(i).get_geometry() for i in range(display.get_n_monitors())]
    shown = set()

    def configured(window, event, index, area):
        if (event.width, event.height) == (area.width, area.height) and index not in shown:
            shown.add(index)
            if len(shown) == len(monitors):
                on_ready(monitors)
        return False

    def pressed(window, event, area):
        if event.type == Gdk.EventType.BUTTON_PRESS:
            say("press %d %d %d" % (area.x + int(event.x), area.y + int(event.y), event.button))
        return True

    for index, area in enumerate(monitors):
        window = Gtk.Window(title="observer %d" % index)
        window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
        window.connect("button-press-event", pressed, area)
        window.connect("configure-event", configured, index, area)
        window.fullscreen_on_monitor(screen, index)
        window.show_all()


def run_helper(arguments, command):
    """Runs this script as a helper, answering `command` when it ends."""
    helper = subprocess.Popen([sys.executable, __file__] + arguments, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)

    def ended(pid, status):
        output = helper.stdout.read().strip()
        helper.wait()
        if status == 0:
            for said in output.splitlines():
                if said.startswith("seconds "):
                    say(said)
            say("done " + command)
        else:
            say("failed %s: %s" % (command, output.replace("\n", " | ")))
    GLib.child_watch_add(GLib.PRIORITY_DEFAULT, helper.pid, ended)


def first(root, matches, depth=0):
    """The first accessible under `root` that `matches`."""
    if root is None or depth > 30:
        return None
    try:
        if matches(root):
            return root
        count = root.get_child_count()
    except GLib.Error:
        return None
    for i in range(count):
        try:
            found = first(root.get_child_at_index(i), matches, depth + 1)
        except GLib.Error:
            found = None
        if found:
            return found
    return None


def accessibility():
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    Atspi.init()
    return Atspi


def found(matches, seconds, what):
    """Waits until an accessible of any program `matches`."""
    Atspi = accessibility()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if first(Atspi.get_desktop(0), matches):
            return
        time.sleep(0.2)
    raise RuntimeError("no %s in %d s" % (what, seconds))


def button_called(label):
    """A push button with this label, with its mnemonic or not ("_Share Share")."""
    return lambda node: node.get_role_name() == "push button" and \
        (node.get_name() or "").split(" ")[-1] == label


def pressed_by_accessibility(label, seconds, before=None):
    """Waits for a push button with this label, runs `before(application)`, presses it."""
    Atspi = accessibility()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(i)
            button = first(application, button_called(label))
            if button:
                if before:
                    before(application)
                button.get_action_iface().do_action(0)
                return
        time.sleep(0.2)
    raise RuntimeError("no button %s in %d s" % (label, seconds))


def answer_consent(answer):
    """GNOME's dialog: "Allow remote interaction" on, every monitor selected, then Share; or
    Cancel."""
    def allow(application):
        Atspi = accessibility()
        switch = first(application, lambda node: node.get_role_name() == "check box" and
                       (node.get_name() or "").lower() == "allow remote interaction")
        if not switch:
            raise RuntimeError("no switch to allow remote interaction")
        if not switch.get_state_set().contains(Atspi.StateType.CHECKED):
            switch.get_action_iface().do_action(0)
        wait_for(lambda: switch.get_state_set().contains(Atspi.StateType.CHECKED), 10,
                 "the switch's change")
        monitors = first(application, lambda node: node.get_role_name() == "list" and
                         node.get_child_count() > 0 and
                         (node.get_parent().get_child_at_index(0).get_name() or "").startswith(
                             "Select monitor"))
        if not monitors:
            raise RuntimeError("no list of monitors")
        selection = monitors.get_selection_iface()
        for row in range(monitors.get_child_count()):
            selection.select_child(row)
        wait_for(lambda: selection.get_n_selected_children() == monitors.get_child_count(), 10,
                 "the monitors' selection")
    if answer == "allow":
        pressed_by_accessibility("Share", 60, allow)
    else:
        pressed_by_accessibility("Cancel", 60)


def click_loop(clicks, spots):
    """The benchmarks' bare loop, on a session of its own: says how many seconds it took."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    pointer = Portal(bus, os.environ.get("XDG_CURRENT_DESKTOP") == "GNOME")
    loop = GLib.MainLoop()
    failure = []

    def opened(why):
        if why:
            failure.append(why)
        else:
            say("seconds %f" % pointer.click_loop(clicks, spots))
        loop.quit()
    pointer.open(POINTER_DEVICE, opened)
    loop.run()
    if failure:
        raise RuntimeError(failure[0])


def serve(kind, workdir):
    environment = start_desktop(kind, workdir)
    os.environ.update(environment)
    for name in ("WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                 "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME",
                 "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
        say("env %s=%s" % (name, environment[name]))
    global Gdk, Gtk
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, Gtk
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    if kind == "gnome":
        wait_for(lambda: bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "NameHasOwner",
                                       GLib.Variant("(s)", ("org.gnome.Mutter.RemoteDesktop",)),
                                       None, Gio.DBusCallFlags.NONE, 1000, None).unpack()[0],
                 60, "mutter's remote desktop")
        plug_pointer(bus)
    keyboard = Portal(bus, kind == "gnome")

    def observers_ready(monitors):
        for area in monitors:
            say("monitor %d %d %d %d" % (area.x, area.y, area.width, area.height))
        say("ready")
    show_observers(observers_ready)

    def command(channel, condition):
        line = sys.stdin.readline()
        if not line:
            Gtk.main_quit()
            return False
        words = line.split()
        if not words:
            return True
        try:
            if words[0] == "keys":
                def typed(why):
                    if why:
                        say("failed %s: %s" % (line.strip(), why))
                    else:
                        keyboard.type_keys([int(code) for code in words[1:]])
                        say("done " + line.strip())
                keyboard.open(KEYBOARD_DEVICE, typed)
            elif words[0] == "click-loop":
                # In a process of its own: the windows here must go on reading their events.
                run_helper(words, line.strip())
            elif words[0] == "consent":
                run_helper(["consent", words[1]], "consent answered")
                say("done " + line.strip())
            elif words[0] in ("press", "label-starts", "window-shown"):
                run_helper([words[0], " ".join(words[1:])], line.strip())
            else:
                say("failed %s: no such command" % line.strip())
        except GLib.Error as error:
            say("failed %s: %s" % (line.strip(), error.message))
        return True
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
    Gtk.main()


def main():
    if sys.argv[1] == "consent":
        answer_consent(sys.argv[2])
    elif sys.argv[1] == "press":
        pressed_by_accessibility(sys.argv[2], 60)
    elif sys.argv[1] == "click-loop":
        click_loop(int(sys.argv[2]), [tuple(int(v) for v in spot.split(","))
                                      for spot in sys.argv[3:]])
    elif sys.argv[1] == "label-starts":
        found(lambda node: node.get_role_name() == "label" and
              (node.get_name() or "").startswith(sys.argv[2]), 60, "label " + sys.argv[2])
    elif sys.argv[1] == "window-shown":
        found(lambda node: node.get_name() == sys.argv[2] and node.get_parent() is not None and
              node.get_parent().get_role_name() == "application", 60, "window " + sys.argv[2])
    else:
        # Killed, or its session ended, it still ends the desktop.
        signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
        ends_with_the_harness()
        try:
            serve(sys.argv[1], sys.argv[2])
        finally:
            end_children()


if __name__ == "__main__":
    main()
