#!/usr/bin/python3
"""The window as a screen reader sees it: its accessible tree over AT-SPI.

Usage: accessible_tree_test.py ORVESSA

Starts, in a folder of its own, an Xvfb display, a private session bus, the
accessibility bus on it and the window, reads the tree with pyatspi and
checks that every control the focus can reach has a name, the 28 roster
edits each their own naming day and line, the day tabs their days, and that
the preview is an image with a name and a description. Every process it
starts it ends, by its process id; it waits on conditions only.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 60  # seconds for each thing awaited, on a loaded machine
DAYS = ["星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def wait_for(what, condition):
    """condition() until it gives something true, within DEADLINE."""
    end = time.monotonic() + DEADLINE
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise RuntimeError("timed out waiting for " + what)
        time.sleep(0.05)


def read_line_from(fd, what):
    """The first line a started process writes to `fd`."""
    data = b""
    with os.fdopen(fd, "rb") as pipe:
        while not data.endswith(b"\n"):
            chunk = pipe.read1(256)
            if not chunk:
                raise RuntimeError(what + " wrote nothing")
            data += chunk
    return data.decode().strip()


def start(args, env, pass_fd=None):
    return subprocess.Popen(args, env=env, pass_fds=[pass_fd] if pass_fd is not None else [],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def end(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def check_tree(app):
    import pyatspi
    nodes = list(walk(app))
    # What the focus can reach: the speed box's list is hidden until opened.
    focusable = [n for n in nodes if n.getState().contains(pyatspi.STATE_FOCUSABLE)
                 and n.getState().contains(pyatspi.STATE_SHOWING)]
    for node in focusable:
        check(node.name.strip() != "", "a focusable %s has no name" % node.getRoleName())
    for name, role in [("发送", pyatspi.ROLE_PUSH_BUTTON), ("退出", pyatspi.ROLE_PUSH_BUTTON),
                       ("COM 串口号", pyatspi.ROLE_TEXT), ("波特率", pyatspi.ROLE_COMBO_BOX),
                       ("值班日", pyatspi.ROLE_PAGE_TAB_LIST)]:
        found = [n for n in focusable if n.name == name and n.getRole() == role]
        check(len(found) == 1, "one focusable %s named %s" % (role, name))

    # The roster edits: 28 text fields, each named by its own day and line.
    edits = [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT and n.name != "COM 串口号"
             and n.parent.getRole() != pyatspi.ROLE_COMBO_BOX]
    names = [n.name for n in edits]
    check(all(n.getState().contains(pyatspi.STATE_FOCUSABLE) for n in edits), "every roster edit takes the focus")
    check(len(names) == 28, "28 roster edits, not %d: %s" % (len(names), names))
    check(len(set(names)) == len(names), "the roster edits' names are all different: %s" % names)
    expected = {"%s 第%d行" % (day, line) for day in DAYS for line in range(1, 5)}
    check(set(names) == expected, "the roster edits name their day and line: %s" % sorted(set(names) ^ expected))
    check("文本窗口" not in names, "no edit takes its group box's caption")

    # The day tabs.
    lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST]
    check(len(lists) == 1, "one page tab list")
    if lists:
        tabs = [lists[0].getChildAtIndex(i) for i in range(lists[0].childCount)]
        check([t.name for t in tabs] == DAYS, "the tabs are the days: %s" % [t.name for t in tabs])
        check(all(t.getRole() == pyatspi.ROLE_PAGE_TAB for t in tabs), "each tab a page tab")
        selected = [t.name for t in tabs if t.getState().contains(pyatspi.STATE_SELECTED)]
        check(selected == ["星期一"], "Monday's tab is selected at the start: %s" % selected)

    # The preview.
    images = [n for n in nodes if n.getRole() == pyatspi.ROLE_IMAGE]
    check(len(images) == 1, "one image")
    if images:
        check(images[0].name == "效果预览", "the image is named 效果预览: %r" % images[0].name)
        check(images[0].description == "空白：发送后显示星期日的一页",
              "the black preview says it is empty until a send: %r" % images[0].description)


def main():
    orvessa = os.path.abspath(sys.argv[1])
    pids = []
    with tempfile.TemporaryDirectory() as folder:
        runtime = os.path.join(folder, "run")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("LANG", "LC_", "DBUS_", "AT_SPI"))}
        env.update(XDG_RUNTIME_DIR=runtime, HOME=folder, NO_AT_BRIDGE="0")
        env.pop("WAYLAND_DISPLAY", None)
        registryd = None
        try:
            # Xvfb and the session bus each write where they listen to a pipe.
            read, write = os.pipe()
            xvfb = start(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
                         env, write)
            pids.append(xvfb.pid)
            os.close(write)
            env["DISPLAY"] = ":" + read_line_from(read, "Xvfb")

            read, write = os.pipe()
            bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write], env, write)
            pids.append(bus.pid)
            os.close(write)
            env["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(read, "dbus-daemon")

            launcher = start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env)
            pids.append(launcher.pid)
            os.environ.clear()
            os.environ.update(env)

            from gi.repository import Gio, GLib
            session = Gio.DBusConnection.new_for_address_sync(
                env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)

            def call(connection, name, path, interface, method, args, reply):
                try:
                    return connection.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                                                Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
                except GLib.Error:
                    return None

            a11y_address = wait_for("the accessibility bus", lambda: call(
                session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)"))
            a11y = Gio.DBusConnection.new_for_address_sync(
                a11y_address,
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
            # The registry daemon, started now rather than when the window
            # asks for it, outlives the launcher: its process id, to end it.
            wait_for("at-spi2-registryd to start", lambda: call(
                a11y, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "StartServiceByName", GLib.Variant("(su)", ("org.a11y.atspi.Registry", 0)), "(u)"))
            registryd = wait_for("at-spi2-registryd", lambda: call(
                a11y, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "GetConnectionUnixProcessID", GLib.Variant("(s)", ("org.a11y.atspi.Registry",)), "(u)"))

            window_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
            window = subprocess.Popen([orvessa], env=window_env, cwd=folder,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            pids.append(window.pid)

            import pyatspi

            def orvessa_app():
                if window.poll() is not None:
                    raise RuntimeError("the window ended: " + window.stderr.read().decode(errors="replace"))
                desktop = pyatspi.Registry.getDesktop(0)
                for i in range(desktop.childCount):
                    app = desktop.getChildAtIndex(i)
                    try:
                        if app is not None and app.get_process_id() == window.pid and app.childCount > 0:
                            frame = app.getChildAtIndex(0)
                            if frame.getState().contains(pyatspi.STATE_SHOWING):
                                return app
                    except Exception:
                        continue
                return None

            check_tree(wait_for("the window on the accessibility bus", orvessa_app))
        finally:
            if registryd:
                pids.append(registryd)
            for pid in reversed(pids):
                end(pid)
            for pid in reversed(pids):
                try:
                    os.waitpid(pid, 0)
                except ChildProcessError:
                    # The registry daemon is no child of ours: wait till it is gone.
                    end_by = time.monotonic() + DEADLINE
                    while time.monotonic() < end_by:
                        try:
                            os.kill(pid, 0)
                        except ProcessLookupError:
                            break
                        time.sleep(0.05)
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("the accessible tree names every control")
    return 0


if __name__ == "__main__":
    sys.exit(main())
