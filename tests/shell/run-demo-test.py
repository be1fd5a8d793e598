#!/usr/bin/env python3
"""./run-demo.sh where there is no desktop: no display, no sound server, the environment cleared.

The script must start the demo headless in the foreground, print the web remote's address (the
port of the user's settings, here a free one so parallel tests cannot collide), play the demo
there, and end with exit status 0 on SIGINT, as on Ctrl+C in a terminal.

It runs from a copy of the built program folder: the player keeps its settings next to itself,
and the build's own folder stays untouched. QPZ_DEMO_NO_BUILD=1 keeps the script from installing
and building; the copy has no build scripts to run anyway.

Arguments: the path of run-demo.sh, the built program folder.
"""
import glob
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

# Bounds for a loaded machine, never measures of speed.
START_TIMEOUT_S = 60
REQUEST_TIMEOUT_S = 10
EXIT_TIMEOUT_S = 30

ADDRESS_LINE = re.compile(r"^Die Anzeige läuft live unter (http://127\.0\.0\.1:(\d+)/)$", re.M)


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def prepare_tree(folder, script, program_folder):
    """A checkout as the script sees it: run-demo.sh beside build/bin with the demo in it."""
    tree = os.path.join(folder, "tree")
    bin_folder = os.path.join(tree, "build", "bin")
    os.makedirs(bin_folder)
    shutil.copy2(script, tree)
    movies = glob.glob(os.path.join(program_folder, "*.qlm"))
    for name in ["qpz", "QPZ.bdf", "demo.qpp", *map(os.path.basename, movies)]:
        shutil.copy2(os.path.join(program_folder, name), bin_folder)
    return os.path.join(tree, os.path.basename(script))


def cleared_environment(folder, web_port):
    """Nothing from the caller's environment but what a bare login has, all of it private."""
    home = os.path.join(folder, "home")
    runtime = os.path.join(folder, "run")
    os.makedirs(os.path.join(home, ".config"))
    os.makedirs(runtime, mode=0o700)
    with open(os.path.join(home, ".config", "QuarnoPlayer ZORVIK.ini"), "w") as settings:
        settings.write(f"[QPZ]\nWeb\\Port={web_port}\n")  # as the player writes it
    return {
        "PATH": "/usr/local/bin:/usr/bin:/bin",
        "HOME": home,
        "XDG_RUNTIME_DIR": runtime,
        "QPZ_DEMO_NO_BUILD": "1",
        # No sound server: a socket nobody listens on, which also rules out an autospawned one.
        "PULSE_SERVER": "unix:" + os.path.join(folder, "no-sound-server"),
        # Neither bus of the machine: the demo must not need one.
        "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + os.path.join(folder, "no-bus"),
    }


class Output:
    """Collects what a process writes on one stream, without blocking the test."""

    def __init__(self, stream):
        self._text = ""
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for line in iter(stream.readline, b""):
            with self._lock:
                self._text += line.decode("utf-8", "replace")

    def text(self):
        with self._lock:
            return self._text

    def finish(self):
        """All of it, once the writers are gone."""
        self._thread.join(REQUEST_TIMEOUT_S)
        return self.text()


def wait_for(what, probe, demo, timeout=START_TIMEOUT_S):
    """Polls probe until it returns a value; fails when the demo has ended or time is up."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value is not None:
            return value
        if demo.poll() is not None:
            raise Failure(f"the demo ended with status {demo.returncode} before {what}")
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {timeout} s")
        time.sleep(0.1)


def fetch_json(url):
    try:
        with urllib.request.urlopen(url, timeout=REQUEST_TIMEOUT_S) as reply:
            return json.load(reply)
    except OSError:
        return None  # not listening yet


def demo_playing(base_url):
    state = fetch_json(base_url + "api/state")
    if not state or not state.get("playing") or not state.get("current"):
        return None
    if not state["playlist"]["path"].endswith("/demo.qpp"):
        raise Failure(f"not the demo playlist: {state['playlist']['path']}")
    return state


def lit_frame(base_url, unlike=None):
    """A frame with lit LEDs, other than unlike."""
    frame = fetch_json(base_url + "api/frame")
    if not frame:
        return None
    rows = frame["rows"]
    if len(rows) != 8 or any(len(row) != 18 for row in rows):
        raise Failure(f"not a frame of 8 rows of 18: {rows}")
    if "#" not in "".join(rows) or rows == unlike:
        return None
    return rows


def run(script, program_folder, folder):
    web_port = free_port()
    demo = subprocess.Popen(
        [prepare_tree(folder, script, program_folder)],
        cwd=folder,
        env=cleared_environment(folder, web_port),
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        start_new_session=True,  # a process group of its own, as a terminal gives a command
    )
    stdout, stderr = Output(demo.stdout), Output(demo.stderr)
    try:
        address = wait_for(
            "address line", lambda: ADDRESS_LINE.search(stdout.text()), demo, START_TIMEOUT_S
        )
        # Checked before the first request, which must not reach another test's player.
        if int(address.group(2)) != web_port:
            raise Failure(f"printed {address.group(1)}, but the settings say port {web_port}")
        base_url = address.group(1)
        state = wait_for("demo playing", lambda: demo_playing(base_url), demo)
        first = wait_for("lit frame", lambda: lit_frame(base_url), demo)
        # A second, different frame: the show goes on, not one picture left standing.
        wait_for("changing frame", lambda: lit_frame(base_url, first), demo)
        print(f"playing {state['current']['name']!r} at {base_url}")

        # Ctrl+C: the terminal signals the whole process group.
        os.killpg(demo.pid, signal.SIGINT)
        try:
            demo.wait(EXIT_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise Failure(f"still running {EXIT_TIMEOUT_S} s after SIGINT") from None
        if demo.returncode != 0:
            raise Failure(f"exit status {demo.returncode} after SIGINT")
    finally:
        # Whatever is left of the group, the player included should the script not hand over to it.
        try:
            os.killpg(demo.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        demo.wait()
        sys.stdout.write("--- run-demo.sh, standard output:\n" + stdout.finish())
        sys.stdout.write("--- standard error:\n" + stderr.finish())


def main():
    script, program_folder = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="run-demo-test.") as folder:
        try:
            run(script, program_folder, folder)
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
