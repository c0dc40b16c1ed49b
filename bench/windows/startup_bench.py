#!/usr/bin/env python3
"""Exported programs for Linux and for Windows, side by side.

For a 20-picture 1920 x 1080 show, prints per target: the export time, the
file size, and the time from the stub's entry into main to the first picture
presented (read from the system clock by both: QUORVANE_REPORT_START, see
player/start_report.h), as the median of RUNS starts. The Windows program
runs under Debian's Wine (its own start of the stub's process is not
counted; the player's process start is). SDL's dummy drivers; each run is
stopped once its first picture is on screen.

Usage: startup_bench.py QVTOOL BUILD_DIR [RUNS]   (make build first)
"""
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

QVTOOL, BUILD = (os.path.abspath(a) for a in sys.argv[1:3])
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
PREFIX = os.path.join(BUILD, "windows", "wineprefix")
REPORT = re.compile(r"first picture presented ([0-9.]+) ms")


def wine_env(**extra):
    env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", QUORVANE_REPORT_START="1")
    env.pop("DISPLAY", None)
    env.update(extra)
    return env


def first_picture_ms(argv, env, stop):
    """Starts the program, waits for its report, then stops it."""
    proc = subprocess.Popen(argv, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            start_new_session=True, text=True)
    found = None
    deadline = time.time() + 120
    for line in proc.stderr:
        m = REPORT.search(line)
        if m:
            found = float(m.group(1))
            break
        if time.time() > deadline:
            break
    stop(proc)
    return found


def stop_linux(proc):
    os.killpg(proc.pid, signal.SIGKILL)
    proc.wait()


def stop_wine(proc):
    subprocess.run(["wineserver", "-k"], env=wine_env())
    subprocess.run(["wineserver", "-w"], env=wine_env())
    proc.wait()


work = tempfile.mkdtemp(prefix="quorvane-bench-", dir=os.path.join(BUILD, "windows"))
try:
    base = os.path.join(work, "base.jpg")
    subprocess.run(["convert", "-seed", "3", "-size", "1920x1080", "plasma:", "-quality", "92", base], check=True)
    pictures = []
    for n in range(20):
        path = os.path.join(work, "p%02d.jpg" % n)
        subprocess.run(["convert", base, "-roll", "+%d+%d" % (n * 97, n * 53), "-quality", "92", path], check=True)
        pictures.append(path)
    show = os.path.join(work, "show.qv2")
    env = dict(os.environ, QUORVANE_ROOT=os.path.join(work, "tool-root"))
    subprocess.run([QVTOOL, "create", show, "--view", "2", "--duration", "500"] + pictures, check=True, env=env,
                   stdout=subprocess.DEVNULL)
    print("show: 20 pictures 1920 x 1080, package %.1f MB" % (os.path.getsize(show) / 1e6))
    subprocess.run(["wine", "cmd", "/c", "echo"], env=wine_env(), capture_output=True)  # the prefix is ready
    stop_wine(subprocess.Popen(["true"]))
    for target in ("linux", "windows"):
        out = os.path.join(work, "show-" + target + (".exe" if target == "windows" else ""))
        begun = time.time()
        subprocess.run([QVTOOL, "export", show, out, "--target", target], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        export_s = time.time() - begun
        times = []
        for _ in range(RUNS):
            if target == "linux":
                root, tmp = os.path.join(work, "linux-root"), os.path.join(work, "linux-tmp")
                os.makedirs(root, exist_ok=True)
                os.makedirs(tmp, exist_ok=True)
                ms = first_picture_ms([out], dict(wine_env(), QUORVANE_ROOT=root, TMPDIR=tmp), stop_linux)
            else:
                root = "Z:" + os.path.join(work, "windows-root").replace("/", "\\")
                ms = first_picture_ms(["wine", out], wine_env(QUORVANE_ROOT=root), stop_wine)
            if ms is not None:
                times.append(ms)
        median = "%.0f ms" % statistics.median(times) if times else "no report"
        print("%-7s export %.2f s, %.2f MB, stub main to first picture: %s (runs: %s)" % (
            target, export_s, os.path.getsize(out) / 1e6, median, ", ".join("%.0f" % t for t in times)))
finally:
    shutil.rmtree(work, ignore_errors=True)
