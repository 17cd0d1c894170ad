#!/usr/bin/env python3
"""Walks the real Corvel program as a new user would, on a private X display with private folders
and a clipboard manager running: start it, try the sample library, see its statistics open, switch
their chart kind and wait for their counts, copy their share image, close the window. Then checks
what the program left: it exited cleanly, the store holds the sample library's items, the chart
kind chosen was kept, and the clipboard manager holds the share image copied. Then starts it again
several times, each with a fresh clipboard manager, and closes its window the moment the share
image is copied: each time the manager holds the picture, and Corvel ended on its answer.

Usage: walk.py CORVEL SCREENS_FOLDER CLIPBOARD_MANAGER
(CLIPBOARD_MANAGER: the stand-in clipboard manager program, which saves what it is handed.)
Needs Xvfb and xdotool; screenshots (for review) need ImageMagick's `import` and `convert` and are
skipped without them.
"""
import ctypes
import json
import os
import pathlib
import select
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

PATIENCE = 180  # seconds; the machine may be loaded and the program built with sanitizers


class FolderWatch:
    """Wakes whenever anything under a folder changes (inotify), so that a wait checks its condition
    again on each change rather than at fixed intervals."""
    EVENTS = 0x2 | 0x8 | 0x80 | 0x100 | 0x200  # modify, close after write, moved to, create, delete
    CREATED_FOLDER = 0x40000100

    def __init__(self, root):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise SystemExit("walk: inotify is not available")
        self.folders = {}
        for folder, _, _ in os.walk(root):
            self.watch(folder)

    def watch(self, folder):
        descriptor = self.libc.inotify_add_watch(self.fd, os.fsencode(folder), self.EVENTS)
        if descriptor >= 0:
            self.folders[descriptor] = folder

    def wait(self, seconds):
        """Returns once something changed, or after `seconds` without a change."""
        ready, _, _ = select.select([self.fd], [], [], max(0.0, seconds))
        if not ready:
            return
        data = os.read(self.fd, 65536)
        offset = 0
        while offset < len(data):
            descriptor, mask, _, length = struct.unpack_from("iIII", data, offset)
            name = os.fsdecode(data[offset + 16:offset + 16 + length].rstrip(b"\0"))
            offset += 16 + length
            # A folder made after the watch began is watched too; what it already holds is seen by
            # the next check of the condition.
            if mask & self.CREATED_FOLDER == self.CREATED_FOLDER and descriptor in self.folders:
                for folder, _, _ in os.walk(os.path.join(self.folders[descriptor], name)):
                    self.watch(folder)

    def close(self):
        os.close(self.fd)


def held_within(condition, watch, seconds):
    """Checks `condition` now and again on every change `watch` sees, for at most `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        watch.wait(deadline - time.monotonic())
    return condition()


def wait_for(what, condition, watch, patience=PATIENCE):
    result = held_within(condition, watch, patience)
    if not result:
        raise SystemExit(f"walk: gave up waiting for {what}")
    return result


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
    # The --sync forms wait inside xdotool for what they ask; the timeout is only a last resort.
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=check,
                          timeout=PATIENCE).stdout.strip()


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


def drawn(capture):
    """A window not yet drawn is one plain colour."""
    pixels = capture.split(b"\n", 3)[3]  # after the header's magic, size and depth lines
    return pixels != pixels[:3] * (len(pixels) // 3)


def settled_screenshot(screens, window, name):
    """Saves the window once it is drawn and two captures in a row are the same, so that nothing
    the program was still drawing is caught half done."""
    if not (shutil.which("import") and shutil.which("convert")):
        return
    deadline = time.monotonic() + PATIENCE
    previous = None
    while time.monotonic() < deadline:
        capture = subprocess.run(["import", "-window", str(window), "ppm:-"], capture_output=True,
                                 check=True).stdout
        if capture == previous and drawn(capture):
            subprocess.run(["convert", "ppm:-", str(screens / (name + ".png"))], input=capture, check=True)
            return
        previous = capture
    raise SystemExit(f"walk: the window never stood still for the screenshot {name}")


def defaults(root):
    try:
        return json.loads((root / "config" / "Corvel" / "defaults.json").read_text())
    except (OSError, ValueError):
        return {}


def items_of_source(store, condition):
    """The item count of the first source whose row meets `condition` (SQL over the source table's
    columns, the test's own text); None while there is none or the store cannot be read."""
    try:
        with sqlite3.connect(f"file:{store}?mode=ro", uri=True) as db:
            row = db.execute(f"SELECT id FROM source WHERE {condition}").fetchone()
            if row is None:
                return None
            return db.execute("SELECT count(*) FROM media_item WHERE source_id = ?", row).fetchone()[0]
    except sqlite3.Error:
        return None


def sample_in_store(store):
    """The sample library's row once its import has finished, with its item count."""
    return items_of_source(store, "kind = 'sample' AND imported_at IS NOT NULL")


def private_session(root):
    """A private X display and the environment of a Corvel that keeps its folders under `root`:
    the display server, and that environment."""
    server, display = start_display(root)
    env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=str(root / "data"), XDG_CACHE_HOME=str(root / "cache"),
               XDG_CONFIG_HOME=str(root / "config"), XDG_RUNTIME_DIR=str(root / "run"))
    env.pop("QT_QPA_PLATFORM", None)
    os.environ["DISPLAY"] = display
    (root / "run").mkdir(mode=0o700)
    return server, env


def start_clipboard_manager(stand_in, env, saved):
    """The stand-in clipboard manager, once it owns the display's CLIPBOARD_MANAGER selection; it
    saves the PNG picture it is handed into `saved`."""
    manager = subprocess.Popen([stand_in, "image/png", str(saved)], env=env, stdout=subprocess.PIPE, text=True)
    if manager.stdout.readline().strip() != "ready":
        raise SystemExit("walk: the stand-in clipboard manager did not start")
    return manager


# What Corvel logs when the clipboard manager answered that it took the clipboard.
HANDED_OVER = "Corvel: clipboard handed over: the clipboard manager took it"
# Quits after the first, each the moment a share image has been copied, each with a fresh manager:
# the hand-over must end on the manager's answer every time, never on the wait's bound.
MORE_QUITS = 4


def copy_share_image(root, watch):
    """Copies the statistics' share image and returns its bytes. The counts are on screen once "Copy
    Share Image" can draw their card: only then does it write the card into the share folder, so the
    key is pressed again until the file is there."""
    share_folder = root / "run" / "Corvel" / "Share image"

    def card_written():
        xdotool("key", "ctrl+shift+c")
        return held_within(lambda: any(share_folder.glob("*.png")), watch, 3)

    deadline = time.monotonic() + PATIENCE
    while not card_written():
        if time.monotonic() > deadline:
            raise SystemExit("walk: gave up waiting for the statistics' counts")
    return next(share_folder.glob("*.png")).read_bytes()


def window_of(program, log):
    """The program's window once it shows; fails with the program's log when it does not."""
    try:
        return int(xdotool("search", "--sync", "--onlyvisible", "--name", "^Corvel$").split("\n")[0])
    except subprocess.TimeoutExpired:
        program.kill()
        raise SystemExit(f"no Corvel window opened; the program's log: {log.read_text()}")


def start_corvel(corvel, env, log):
    """Corvel, and its window once it shows, focused."""
    program = subprocess.Popen([corvel], env=env, stdout=subprocess.DEVNULL, stderr=open(log, "w"))
    window = window_of(program, log)
    xdotool("windowfocus", "--sync", str(window))
    return program, window


def check_handed_over(status, log, saved, copied):
    """Corvel ended cleanly once the manager had taken the picture copied, and said so."""
    if status != 0:
        raise SystemExit(f"walk: corvel exited with {status}; its log: {log.read_text()}")
    if HANDED_OVER not in log.read_text():
        raise SystemExit(f"walk: the hand-over did not end on the clipboard manager's answer; its log: {log.read_text()}")
    if not saved.exists():
        raise SystemExit("walk: the clipboard manager was not handed the share image before Corvel ended")
    if saved.read_bytes() != copied:
        raise SystemExit("walk: the clipboard manager was handed something other than the share image copied")


def walk(corvel, stand_in, screens, root):
    server, env = private_session(root)
    display = env["DISPLAY"]
    watch = FolderWatch(root)
    store = root / "data" / "Corvel" / "library.sqlite"
    processes = []
    try:
        saved = root / "clipboard-manager.png"
        processes.append(start_clipboard_manager(stand_in, env, saved))
        log = root / "corvel.log"
        program, window = start_corvel(corvel, env, log)
        processes.append(program)
        settled_screenshot(screens, window, "1-start")

        # The sources screen starts with nothing selected: four steps right reach "Try the sample library".
        xdotool("key", "--delay", "100", "Right", "Right", "Right", "Right", "Return")
        wait_for("the sample library's scan", lambda: sample_in_store(store), watch)
        settled_screenshot(screens, window, "2-sample-scanned")

        # Its statistics open by themselves; their menu's "Next Chart Kind" works only there, so the
        # key is pressed again until the choice is written.
        def chart_switched():
            xdotool("key", "ctrl+e")
            return held_within(lambda: "chartStyle.brands" in defaults(root), watch, 3)

        deadline = time.monotonic() + PATIENCE
        while not chart_switched():
            if time.monotonic() > deadline:
                raise SystemExit("walk: gave up waiting for the statistics screen")

        copied = copy_share_image(root, watch)
        settled_screenshot(screens, window, "3-statistics")
        close_window(display, window)
        check_handed_over(program.wait(timeout=PATIENCE), log, saved, copied)
        items = sample_in_store(store)
        if items != 2000:
            raise SystemExit(f"walk: the store holds {items} sample items, not 2000")
        if "chartStyle.brands" not in defaults(root):
            raise SystemExit("walk: the chart kind chosen was not kept")

        for number in range(MORE_QUITS):
            saved = root / f"clipboard-manager-{number}.png"
            manager = start_clipboard_manager(stand_in, env, saved)
            processes.append(manager)
            log = root / f"corvel-{number}.log"
            program, window = start_corvel(corvel, env, log)
            processes.append(program)
            # Started again, Corvel shows its sources: three steps right reach the sample's tile,
            # which opens its statistics.
            xdotool("key", "--delay", "100", "Right", "Right", "Right", "Return")
            copied = copy_share_image(root, watch)
            close_window(display, window)
            check_handed_over(program.wait(timeout=PATIENCE), log, saved, copied)
            if manager.wait(timeout=PATIENCE) != 0:
                raise SystemExit("walk: the stand-in clipboard manager failed")
    finally:
        for process in processes:
            if process.poll() is None:
                process.kill()
        watch.close()
        server.terminate()
        server.wait()


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    screens = pathlib.Path(sys.argv[2])
    screens.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="corvel-walk-") as folder:
        walk(sys.argv[1], sys.argv[3], screens, pathlib.Path(folder))
    print("walk: done")


if __name__ == "__main__":
    main()
