#!/usr/bin/env python3
"""Quits the real Corvel program in the middle of a large first scan, on a private X display with
private folders, and starts it again: Ctrl+Q ends the process without finishing or cancelling the
scan, so the store keeps what the scan had committed and the scan's running mark stays; the next
copy opens its window and reports the interrupted scan, clearing the mark and the unfinished rows.

Usage: quit_during_scan.py CORVEL SCREENS_FOLDER
Needs Xvfb and xdotool; the screenshot (for review) needs ImageMagick's `import` and `convert`.
"""
import base64
import os
import pathlib
import subprocess
import sys
import tempfile
import time

from walk import (PATIENCE, FolderWatch, close_window, defaults, items_of_source, private_session, settled_screenshot,
                  window_of, xdotool)

# A 1 x 1 grey JPEG. Under many names it makes a folder whose first scan is still reading when it
# has committed its first items, a second after it began, in an optimised build too.
PHOTO = base64.b64decode(
    "/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////////////////////////////////////////////////"
    "////////////////////wgALCAABAAEBAREA/8QAFBABAAAAAAAAAAAAAAAAAAAAAP/aAAgBAQABPxA=")
PHOTOS = 100000


# A file system allows a file so many names: ext4 65,000.
NAMES_PER_FILE = 50000


def many_photos(folder):
    folder.mkdir(parents=True)
    for i in range(PHOTOS):
        path = folder / f"IMG_{i:06}.jpg"
        if i % NAMES_PER_FILE == 0:
            first = path
            first.write_bytes(PHOTO)
        else:
            os.link(first, path)


def unfinished_import(store):
    """The items of a first import that has committed some and not finished; None without one."""
    return items_of_source(store, "imported_at IS NULL")


def wait_for_store(what, condition, watch):
    """Waits for `condition` on what the store shows. A commit becomes visible to readers through
    SQLite's shared memory, which no file event announces: the condition is also checked again every
    tenth of a second."""
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            raise SystemExit(f"quit: gave up waiting for {what}")
        watch.wait(0.1)


def quit_during_scan(corvel, screens, root):
    photos = root / "photos" / "Card"
    many_photos(photos)
    running_mark = "scanRunning." + str(photos.resolve())
    store = root / "data" / "Corvel" / "library.sqlite"
    server, env = private_session(root)
    display = env["DISPLAY"]
    watch = FolderWatch(root)
    programs = []

    def start(name, *items):
        log = root / (name + ".log")
        program = subprocess.Popen([corvel, *items], env=env, stdout=subprocess.DEVNULL, stderr=open(log, "w"))
        programs.append(program)
        return program, log

    try:
        first, first_log = start("first", str(photos))
        window = window_of(first, first_log)
        wait_for_store("the first scan's first commit", lambda: (unfinished_import(store) or 0) > 0, watch)
        xdotool("windowfocus", "--sync", str(window))
        xdotool("key", "ctrl+q")
        status = first.wait(timeout=PATIENCE)
        if status != 0:
            raise SystemExit(f"quit: corvel exited with {status}; its log: {first_log.read_text()}")
        kept = unfinished_import(store)
        if not kept:
            raise SystemExit("quit: the scan had finished or was undone at quit: the store keeps no unfinished import")
        if defaults(root).get(running_mark) is not True:
            raise SystemExit("quit: the scan's running mark did not outlive the quit")

        second, second_log = start("second")
        window = window_of(second, second_log)
        wait_for_store("the interrupted scan's report",
                       lambda: defaults(root).get(running_mark) is False and unfinished_import(store) is None, watch)
        settled_screenshot(screens, window, "quit-interrupted-scan")
        close_window(display, window)
        status = second.wait(timeout=PATIENCE)
        if status != 0:
            raise SystemExit(f"quit: the second corvel exited with {status}; its log: {second_log.read_text()}")
    finally:
        for program in programs:
            if program.poll() is None:
                program.kill()
        watch.close()
        server.terminate()
        server.wait()


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    screens = pathlib.Path(sys.argv[2])
    screens.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="corvel-quit-") as folder:
        quit_during_scan(sys.argv[1], screens, pathlib.Path(folder))
    print("quit: done")


if __name__ == "__main__":
    main()
