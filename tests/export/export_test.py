#!/usr/bin/env python3
"""Export a two-picture package with qvtool and run the result."""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

QVTOOL = sys.argv[1]
BIN = os.path.dirname(QVTOOL)


def container(entries):
    out = struct.pack("<I", len(entries))
    for name, data in entries:
        out += struct.pack("<I", len(name)) + name + struct.pack("<I", len(data)) + zlib.compress(data, 9)
    return out


def check(cond, what):
    if not cond:
        sys.exit("FAILED: " + what)


def jpeg(path, colour):
    subprocess.run(["convert", "-size", "64x48", "xc:" + colour, path], check=True)
    return open(path, "rb").read()


def wait_until(cond, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.1)
    return cond()


with tempfile.TemporaryDirectory() as d:
    root, tmp = os.path.join(d, "root"), os.path.join(d, "tmp")
    os.mkdir(tmp)
    env = dict(os.environ, QUORVANE_ROOT=root, TMPDIR=tmp)
    pictures = [(b"1_Image.jpg", jpeg(os.path.join(d, "a.jpg"), "red")),
                (b"2_Image.jpg", jpeg(os.path.join(d, "b.jpg"), "blue"))]
    package = container([
        (b"CompImage.qvt", container(pictures)),
        (b"Transitions.txt", b"1. Cross Fade\r\n5. Wipe Left to Right\r\n"),
        # view time 2 s, transition 250 ms, black, sequential, no replay, volume 20
        (b"Preferences.txt", b"2\r\n250\r\n0\r\n0\r\n0\r\n20\r\n"),
    ])
    pkg = os.path.join(d, "show.qv2")
    open(pkg, "wb").write(package)

    exe = os.path.join(d, "My Slideshow.exe")
    out = subprocess.run([QVTOOL, "export", pkg, exe], capture_output=True, text=True, env=env)
    check(out.returncode == 0, "qvtool export: " + out.stderr)
    check(out.stdout.strip() == "File " + exe + " created", "export message: " + out.stdout)
    check(os.access(exe, os.X_OK), "the exported file is executable")
    stub = open(os.path.join(BIN, "Unpacker.exe"), "rb").read()
    player = open(os.path.join(BIN, "QuorvaneToExe.exe"), "rb").read()
    data = open(exe, "rb").read()
    check(data == stub + struct.pack("<I", len(package)) + package + struct.pack("<I", len(player)) + player,
          "layout: stub, size, package, size, player")

    # The stub and the player need nothing beyond what a desktop has.
    ldd = subprocess.run(["ldd", os.path.join(BIN, "Unpacker.exe")], capture_output=True, text=True).stdout
    libs = sorted(line.split()[0] for line in ldd.splitlines() if line.strip())
    check(all(l.startswith(("linux-vdso", "libc.so", "/lib64/ld-linux")) for l in libs), "stub ldd: %s" % libs)

    started = time.time()
    run = subprocess.run([exe], capture_output=True, text=True, env=env, timeout=60)
    took = time.time() - started
    check(run.returncode == 0, "exit code %d: %s" % (run.returncode, run.stderr))
    check(took >= 2 * 0.25 + 2 * 2, "two transitions and two view times, took %.2f s" % took)
    check(not os.path.exists(os.path.join(root, "Quorvane_Temp")), "player work folder removed")
    check(wait_until(lambda: not glob.glob(os.path.join(tmp, "quorvane-*")), 10), "extracted player removed")
    check(wait_until(lambda: not glob.glob(os.path.join(tmp, "uis*.sh")), 10), "clean-up script removed itself")
    check(open(exe, "rb").read() == data, "the exported file is unchanged")

    # A damaged export: a clear message, nothing written.
    cut = os.path.join(d, "cut.exe")
    open(cut, "wb").write(data[:-100])
    os.chmod(cut, 0o755)
    shutil.rmtree(root, ignore_errors=True)
    before = set(os.listdir(tmp))
    bad = subprocess.run([cut], capture_output=True, text=True, env=env, timeout=30)
    check(bad.returncode != 0 and "damaged" in bad.stderr, "damaged export: %d %r" % (bad.returncode, bad.stderr))
    check(not os.path.exists(os.path.join(root, "Quorvane_Temp")), "damaged export writes no package")
    check(set(os.listdir(tmp)) == before, "damaged export writes no player")

print("export: all checks passed")
