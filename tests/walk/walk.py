#!/usr/bin/env python3
"""Walks the real Corvel program as a new user would, on a private X display with private folders:
start it, try the sample library, see its statistics open and switch their chart kind, close the
window. Then checks what the program left: it exited cleanly, the store holds the sample library's
items, and the chart kind chosen was kept.

Usage: walk.py CORVEL SCREENS_FOLDER
Needs Xvfb and xdotool; screenshots (for review) need ImageMagick's `import` and are skipped without it.
"""
import ctypes
import json
import os
import pathlib
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

PATIENCE = 180  # seconds; the machine may be loaded and the program built with sanitizers


def wait_for(what, condition, patience=PATIENCE):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise SystemExit(f"walk: gave up waiting for {what}")


def start_display(root):
    """A private X server; its display number comes back through a pipe once it is ready."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
                               "-nolisten", "tcp"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
                              stderr=open(root / "xvfb.log", "w"))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise SystemExit("walk: Xvfb did not start")
    return server, ":" + number


def xdotool(*args, check=True):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=check).stdout.strip()


def close_window(display, window):
    """Asks the window to close, as a window manager's close button does."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    connection = x11.XOpenDisplay(display.encode())
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = window
    event.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def screenshot(screens, window, name):
    if shutil.which("import"):
        subprocess.run(["import", "-window", str(window), str(screens / (name + ".png"))], check=False)


def defaults(root):
    try:
        return json.loads((root / "config" / "Corvel" / "defaults.json").read_text())
    except (OSError, ValueError):
        return {}


def sample_in_store(store):
    """The sample library's row once its import has finished, with its item count."""
    try:
        with sqlite3.connect(f"file:{store}?mode=ro", uri=True) as db:
            row = db.execute("SELECT id FROM source WHERE kind = 'sample' AND imported_at IS NOT NULL").fetchone()
            if row is None:
                return None
            return db.execute("SELECT count(*) FROM media_item WHERE source_id = ?", row).fetchone()[0]
    except sqlite3.Error:
        return None


def walk(corvel, screens, root):
    server, display = start_display(root)
    env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=str(root / "data"), XDG_CACHE_HOME=str(root / "cache"),
               XDG_CONFIG_HOME=str(root / "config"), XDG_RUNTIME_DIR=str(root / "run"))
    env.pop("QT_QPA_PLATFORM", None)
    os.environ["DISPLAY"] = display
    (root / "run").mkdir(mode=0o700)
    program = subprocess.Popen([corvel], env=env, stdout=subprocess.DEVNULL, stderr=open(root / "corvel.log", "w"))
    try:
        window = int(wait_for("the window", lambda: xdotool("search", "--onlyvisible", "--name", "^Corvel$",
                                                             check=False).split("\n")[0]))
        xdotool("windowfocus", str(window))
        wait_for("the keyboard focus", lambda: xdotool("getwindowfocus", check=False) == str(window))
        screenshot(screens, window, "1-start")

        # The sources screen starts with nothing selected: four steps right reach "Try the sample library".
        xdotool("key", "--delay", "100", "Right", "Right", "Right", "Right", "Return")
        store = root / "data" / "Corvel" / "library.sqlite"
        wait_for("the sample library's scan", lambda: sample_in_store(store))
        screenshot(screens, window, "2-sample-scanned")

        # Its statistics open by themselves; their menu's "Next Chart Kind" works only there.
        def chart_switched():
            xdotool("key", "ctrl+e")
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                if "chartStyle.brands" in defaults(root):
                    return True
                time.sleep(0.1)
            return False

        wait_for("the statistics screen", chart_switched)
        screenshot(screens, window, "3-statistics")

        close_window(display, window)
        status = program.wait(timeout=PATIENCE)
    finally:
        if program.poll() is None:
            program.kill()
        server.terminate()
        server.wait()

    if status != 0:
        raise SystemExit(f"walk: corvel exited with {status}; its log: {(root / 'corvel.log').read_text()}")
    items = sample_in_store(store)
    if items != 2000:
        raise SystemExit(f"walk: the store holds {items} sample items, not 2000")
    if "chartStyle.brands" not in defaults(root):
        raise SystemExit("walk: the chart kind chosen was not kept")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    screens = pathlib.Path(sys.argv[2])
    screens.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="corvel-walk-") as folder:
        walk(sys.argv[1], screens, pathlib.Path(folder))
    print("walk: done")


if __name__ == "__main__":
    main()
