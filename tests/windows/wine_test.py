#!/usr/bin/env python3
"""The Windows programs of exports, checked on Linux with Debian's Wine.

- Their import tables name only DLLs every Windows installation has, and the
  stripped stub and player together stay within 6 MB.
- A two-picture show with two songs, exported for Windows into a folder with
  a non-ASCII name (songs "Grüße ✓.mp3" and "Intro: Part 1.mp3", which the
  export renames for Windows), plays under Wine to its natural end with
  SDL's dummy drivers, exits 0, leaves no work folder, and once its clean-up
  script has run the player's file and folder are gone too.
- The frame the Windows player draws halfway through the first transition
  (QUORVANE_FRAME_DUMP, see player/frame_dump.h) equals, pixel for pixel,
  the frame the Linux player draws there.
- A song whose member name is not UTF-8 is read in the ANSI code page: it
  is unpacked under its own name and the show plays.
- Programs assembled here from the stub, packages with member names that are
  dangerous on Windows, and the player end with a clear message and write
  nothing outside their work folder.

A private WINEPREFIX under the build folder is made on the first run (10 to
20 s) and kept. Usage: wine_test.py QVTOOL BUILD_DIR
"""
import glob
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

QVTOOL, BUILD = (os.path.abspath(a) for a in sys.argv[1:3])
BIN = os.path.join(os.path.dirname(QVTOOL), "windows")
PROGRAMS = ["Unpacker.exe", "QuorvaneToExe.exe"]
OBJDUMP = "x86_64-w64-mingw32-objdump"
# DLLs every Windows 10 and 11 installation has; msvcrt is mingw's C runtime.
SYSTEM_DLLS = {"kernel32", "user32", "gdi32", "winmm", "imm32", "ole32", "oleaut32", "shell32",
               "shlwapi", "advapi32", "version", "setupapi", "msvcrt"}
PREFIX = os.path.join(BUILD, "windows", "wineprefix")
SKIP = 77


def check(cond, what):
    if not cond:
        stop_wine()
        sys.exit("FAILED: " + what)


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def container(entries):
    out = struct.pack("<I", len(entries))
    for name, data in entries:
        out += struct.pack("<I", len(name)) + name + struct.pack("<I", len(data)) + zlib.compress(data, 9)
    return out


def read_container(data):
    """[(name, bytes)] of a container held in memory."""
    (count,), at, entries = struct.unpack_from("<I", data), 4, []
    for _ in range(count):
        (length,) = struct.unpack_from("<I", data, at)
        name = data[at + 4:at + 4 + length]
        at += 8 + length
        inflater = zlib.decompressobj()
        body = inflater.decompress(data[at:])
        at = len(data) - len(inflater.unused_data)
        entries.append((name, body))
    return entries


def wave(path, seconds, rate=44100):
    samples = b"".join(struct.pack("<hh", int(math.sin(n * 0.05) * 9000), int(math.sin(n * 0.07) * 9000))
                       for n in range(int(seconds * rate)))
    open(path, "wb").write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " +
                           struct.pack("<IHHIIHH", 16, 1, 2, rate, rate * 4, 4, 16) +
                           b"data" + struct.pack("<I", len(samples)) + samples)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def wine_env(**extra):
    env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEARCH="win64",
               # No Mono or Gecko installer on the first run; no display.
               WINEDLLOVERRIDES="mscoree,mshtml=", SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env.update(extra)
    return env


def stop_wine():
    if shutil.which("wineserver") and os.path.isdir(PREFIX):
        subprocess.run(["wineserver", "-k"], env=wine_env(), capture_output=True)
        subprocess.run(["wineserver", "-w"], env=wine_env(), capture_output=True, timeout=60)


def wait_until(cond, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.2)
    return cond()


def tree(folder):
    found = set()
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(top, name), folder))
    return found


# --- What the programs import, and their size ---------------------------------
for name in PROGRAMS:
    check(os.path.exists(os.path.join(BIN, name)),
          "%s missing: scripts/windows/build (make build) makes it" % os.path.join(BIN, name))
for name in PROGRAMS:
    dump = subprocess.run([OBJDUMP, "-p", os.path.join(BIN, name)], capture_output=True, text=True,
                          check=True).stdout
    check("pei-x86-64" in dump, "%s is not an x86-64 Windows program" % name)
    dlls = sorted({d.lower() for d in re.findall(r"DLL Name: (\S+)\.dll", dump, re.IGNORECASE)})
    print("%s imports: %s" % (name, " ".join(dlls)))
    check(set(dlls) <= SYSTEM_DLLS, "%s imports more than system DLLs: %s" % (name, set(dlls) - SYSTEM_DLLS))
    check(re.search(r"Subsystem\s+00000002", dump), "%s is not a windowed program (no console)" % name)
total = sum(os.path.getsize(os.path.join(BIN, n)) for n in PROGRAMS)
print("stub %d + player %d = %d bytes (%.2f MB)" % (os.path.getsize(os.path.join(BIN, PROGRAMS[0])),
                                                   os.path.getsize(os.path.join(BIN, PROGRAMS[1])), total,
                                                   total / 1e6))
check(total <= 6 * 1000 * 1000, "stub and player are %d bytes, over 6 MB" % total)

if not shutil.which("wine"):
    skip("Wine is not installed (scripts/install-deps installs it)")

work = tempfile.mkdtemp(prefix="quorvane-wine-", dir=os.path.join(BUILD, "windows"))
try:
    started = time.time()
    os.makedirs(PREFIX, exist_ok=True)
    boot = subprocess.run(["wine", "cmd", "/c", "echo", "%TEMP%"], env=wine_env(), capture_output=True,
                          text=True, timeout=300)
    check(boot.returncode == 0, "Wine does not start: %s" % boot.stderr[-2000:])
    print("Wine ready in %.1f s, TEMP %s" % (time.time() - started, boot.stdout.strip()))
    temp_win = boot.stdout.strip().splitlines()[-1]
    check(re.match(r"^[A-Za-z]:\\", temp_win), "no temporary folder: %r" % temp_win)
    temp = os.path.join(PREFIX, "dosdevices", temp_win[0].lower() + ":", *temp_win[3:].split("\\"))
    temp = os.path.realpath(temp)
    check(os.path.isdir(temp), "the temporary folder %s is missing" % temp)

    # --- A show in a folder with a non-ASCII name plays to its end ---------------
    folder = os.path.join(work, "Jürgen", "Bilder ✓")
    os.makedirs(folder)
    # Pictures that the player decodes and scales to its 1024 x 768 window.
    subprocess.run(["convert", "-seed", "7", "-size", "800x500", "plasma:red-blue", "-quality", "90",
                    os.path.join(work, "a.jpg")], check=True)
    subprocess.run(["convert", "-size", "300x420", "gradient:yellow-navy", "-swirl", "90",
                    os.path.join(work, "b.jpg")], check=True)
    wave(os.path.join(work, "song.wav"), 1.0)
    subprocess.run(["lame", "--quiet", "-b", "128", os.path.join(work, "song.wav"),
                    os.path.join(work, "song.mp3")], check=True)
    mp3 = open(os.path.join(work, "song.mp3"), "rb").read()
    songs = [("Grüße ✓.mp3".encode(), mp3), (b"Intro: Part 1.mp3", mp3)]
    package = container([
        (b"CompImage.qvt", container([(b"1_Image.jpg", open(os.path.join(work, "a.jpg"), "rb").read()),
                                      (b"2_Image.jpg", open(os.path.join(work, "b.jpg"), "rb").read())])),
        (b"CompSong.qvt", container(songs)),
        (b"Transitions.txt", b"5. Wipe Left to Right\r\n1. Cross Fade\r\n"),
        # view time 1 s, transition 250 ms, dark teal, sequential, no replay, volume 20
        (b"Preferences.txt", b"1\r\n250\r\n4227072\r\n0\r\n0\r\n20\r\n"),
    ])
    show = os.path.join(work, "show.qv2")
    open(show, "wb").write(package)
    exe = os.path.join(folder, "Meine Schau ✓.exe")
    begun = time.time()
    out = subprocess.run([QVTOOL, "export", show, exe, "--target", "windows"], capture_output=True, text=True,
                         env=dict(os.environ, QUORVANE_ROOT=os.path.join(work, "tool-root")))
    check(out.returncode == 0, "qvtool export --target windows: " + out.stderr)
    print("exported for Windows in %.2f s: %d bytes" % (time.time() - begun, os.path.getsize(exe)))
    # The song Windows cannot name got a safe name; the order stays.
    data = open(exe, "rb").read()
    stub = open(os.path.join(BIN, "Unpacker.exe"), "rb").read()
    player = open(os.path.join(BIN, "QuorvaneToExe.exe"), "rb").read()

    def assemble(program, package):
        """A program as the export lays it out: stub, package, player."""
        os.makedirs(os.path.dirname(program), exist_ok=True)
        open(program, "wb").write(stub + struct.pack("<I", len(package)) + package +
                                  struct.pack("<I", len(player)) + player)
    check(data.startswith(stub), "the program does not start with the Windows stub")
    (size,) = struct.unpack_from("<I", data, len(stub))
    members = dict(read_container(data[len(stub) + 4:len(stub) + 4 + size]))
    names = [n.decode() for n, _ in read_container(members[b"CompSong.qvt"])]
    print("songs in the Windows program: %s" % names)
    check(names == ["Grüße ✓.mp3", "Intro_ Part 1.mp3"], "song names for Windows: %s" % names)

    # The Linux program of the same show draws its frame first.
    linux_exe = os.path.join(work, "linux-show")
    out = subprocess.run([QVTOOL, "export", show, linux_exe], capture_output=True, text=True,
                         env=dict(os.environ, QUORVANE_ROOT=os.path.join(work, "tool-root")))
    check(out.returncode == 0, "qvtool export: " + out.stderr)
    os.makedirs(os.path.join(work, "linux-root"))
    os.makedirs(os.path.join(work, "linux-tmp"))
    linux_frame, windows_frame = os.path.join(work, "linux.ppm"), os.path.join(work, "windows.ppm")
    run = subprocess.run([linux_exe], capture_output=True, timeout=120,
                         env=dict(os.environ, QUORVANE_ROOT=os.path.join(work, "linux-root"),
                                  TMPDIR=os.path.join(work, "linux-tmp"), SDL_VIDEODRIVER="dummy",
                                  SDL_AUDIODRIVER="dummy", QUORVANE_FRAME_DUMP="512:" + linux_frame))
    check(run.returncode == 0, "the Linux program: %r" % run.stderr)

    root = os.path.join(work, "Jürgen", "AppData")
    before_temp = tree(temp)
    begun = time.time()
    run = subprocess.run(["wine", exe], capture_output=True, timeout=120,
                         env=wine_env(QUORVANE_ROOT=windows_path(root),
                                      QUORVANE_FRAME_DUMP="512:" + windows_path(windows_frame)))
    took = time.time() - begun
    err = run.stderr.decode("utf-8", "replace").strip()
    print("played in %.2f s: exit %d, %r" % (took, run.returncode, err))
    check(run.returncode == 0, "exit code %d: %s" % (run.returncode, err))
    check(took >= 2 * 0.25 + 2 * 1, "two transitions and two view times, took %.2f s" % took)
    check(err.splitlines() == ["Uninstalling program..."], "messages of the show: %r" % err)
    check(os.path.isdir(root) and not tree(root), "left in the work root: %s" % sorted(tree(root)))
    # The clean-up script runs on after the player: the player's folder, the
    # script and its unique file go.
    left = lambda: sorted(tree(temp) - before_temp)
    check(wait_until(lambda: not left(), 30), "left in the temporary folder: %s" % left())
    print("clean-up done %.2f s after the start" % (time.time() - begun))
    stop_wine()
    check(os.path.exists(linux_frame) and os.path.exists(windows_frame), "no frame written")
    a, b = open(linux_frame, "rb").read(), open(windows_frame, "rb").read()
    differ = sum(1 for i in range(min(len(a), len(b))) if a[i] != b[i])
    print("frame at step 512: %s, %d bytes, %d differ" % (a.split(b"\n")[1].decode(), len(a), differ))
    check(len(a) == len(b) and differ == 0, "the Windows frame differs from the Linux one")

    # --- A song named in the ANSI code page plays under its own name -----------
    # Member names are bytes: those that are not UTF-8 are read in the Windows
    # ANSI code page (1252 for an English or German locale).
    ansi_name = "Grüße.mp3".encode("cp1252")
    package = container([(b"CompImage.qvt", container([(b"1_Image.jpg", open(os.path.join(work, "a.jpg"), "rb").read())])),
                         (b"CompSong.qvt", container([(ansi_name, mp3)])),
                         (b"Transitions.txt", b"1. Cross Fade\r\n"),
                         (b"Preferences.txt", b"2\r\n250\r\n0\r\n0\r\n0\r\n20\r\n")])
    program = os.path.join(work, "ansi", "Ansi.exe")
    assemble(program, package)
    proc = subprocess.Popen(["wine", program], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=wine_env(QUORVANE_ROOT=windows_path(root), LC_ALL="C.UTF-8"))
    seen = set()
    while proc.poll() is None:
        seen |= {os.path.basename(n) for n in tree(root)}
        time.sleep(0.05)
    err = proc.stderr.read().decode("utf-8", "replace").strip()
    songs_seen = sorted(n for n in seen if n.endswith(".mp3"))
    print("ANSI-named song: exit %d, unpacked as %s, %r" % (proc.returncode, songs_seen, err))
    check(proc.returncode == 0 and err.splitlines() == ["Uninstalling program..."],
          "the show with an ANSI-named song: exit %d, %r" % (proc.returncode, err))
    check(songs_seen == ["Grüße.mp3"], "the ANSI-named song was unpacked as %s" % songs_seen)
    check(wait_until(lambda: not left(), 30), "ANSI show: left in the temporary folder: %s" % left())
    stop_wine()

    # --- Hostile member names: a clear message, nothing written outside ----------
    hostile = [
        ("a song named ..\\..\\", b"CompSong.qvt", b"..\\..\\evil.mp3"),
        ("a song named by drive", b"CompSong.qvt", b"C:evil.mp3"),
        ("a picture named as a device", b"CompImage.qvt", b"CON.jpg"),
        ("a song with a stream", b"CompSong.qvt", b"evil.mp3:stream"),
    ]
    for what, member, name in hostile:
        pictures = [(b"1_Image.jpg", open(os.path.join(work, "a.jpg"), "rb").read())]
        song_entries = [(b"fine.mp3", mp3)]
        if member == b"CompImage.qvt":
            pictures.append((name, b"\xff\xd8\xff"))
        else:
            song_entries.insert(0, (name, mp3))
        package = container([(b"CompImage.qvt", container(pictures)), (b"CompSong.qvt", container(song_entries)),
                             (b"Transitions.txt", b"1. Cross Fade\r\n"),
                             (b"Preferences.txt", b"1\r\n250\r\n0\r\n0\r\n0\r\n20\r\n")])
        program = os.path.join(work, "hostile", "deep", "Hostile.exe")
        assemble(program, package)
        before_work, before_drive = tree(work), tree(os.path.join(PREFIX, "drive_c"))
        run = subprocess.run(["wine", program], env=wine_env(QUORVANE_ROOT=windows_path(root)),
                             capture_output=True, timeout=120)
        err = run.stderr.decode("utf-8", "replace").strip()
        print("%s: exit %d, %r" % (what, run.returncode, err))
        check(run.returncode != 0, "%s: the show played" % what)
        check("not safe here" in err, "%s: no clear message: %r" % (what, err))
        check(wait_until(lambda: not left(), 30), "%s: left in the temporary folder: %s" % (what, left()))
        stop_wine()
        check(tree(work) == before_work, "%s: written: %s" % (what, sorted(tree(work) ^ before_work)))
        new = tree(os.path.join(PREFIX, "drive_c")) - before_drive
        check(not [n for n in new if "evil" in n or n.lower().startswith("con")],
              "%s: written in drive C: %s" % (what, sorted(new)))
        check(not glob.glob("/evil*") and not glob.glob(os.path.join(BUILD, "evil*")),
              "%s: written outside" % what)
    print("1 passed, 0 failed")
finally:
    stop_wine()
    shutil.rmtree(work, ignore_errors=True)
