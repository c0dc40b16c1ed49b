#!/usr/bin/env python3
"""The exported programs on a bare Debian 11 desktop.

Exports a two-picture show with an MP3 song, lays a minimal Debian 11 root
(glibc 2.31, the X11 and sound client libraries a desktop has, nothing of
ours) and plays the show in it with SDL's dummy drivers. Also checks the
glibc symbol versions and what the programs load, and that the player's
decoders built there hear a song exactly as the native build does.

Usage: debian11_test.py QVTOOL NATIVE_SOUND_DIGEST SOURCE_DIR BUILD_DIR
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

QVTOOL, NATIVE_DIGEST, SOURCE, BUILD = sys.argv[1:5]
BIN = os.path.dirname(QVTOOL)
PROGRAMS = ["Unpacker.exe", "QuorvaneToExe.exe"]
RUN_ROOT = os.path.join(BUILD, "portable", "run-root")
ROOT_DIGEST = os.path.join(BUILD, "portable", "bin", "qv-sound-digest")
# A desktop with X11 (and Wayland and ALSA client libraries), nothing of ours.
DESKTOP = ["libx11-6", "libxext6", "libxcursor1", "libxi6", "libxrandr2", "libxss1", "libxxf86vm1",
           "libxfixes3", "libxkbcommon0", "libwayland-client0", "libwayland-cursor0",
           "libwayland-egl1", "libasound2", "libdbus-1-3"]
OURS = ["libSDL2", "libmpg123", "libsndfile", "libjpeg", "libpixman", "libturbojpeg"]
# What the programs may load: the C library in its old split, and libgcc_s.
ALLOWED = re.compile(r"(linux-vdso\.so\.1|/lib64/ld-linux-x86-64\.so\.2|"
                     r"lib(c|m|dl|pthread|rt|gcc_s)\.so\.[0-9.]+)$")
SKIP = 77


def check(cond, what):
    if not cond:
        sys.exit("FAILED: " + what)


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def container(entries):
    out = struct.pack("<I", len(entries))
    for name, data in entries:
        out += struct.pack("<I", len(name)) + name + struct.pack("<I", len(data)) + zlib.compress(data, 9)
    return out


def wave(path, seconds, rate=44100, channels=2, sample="s16"):
    """A WAV file of two sines: 16-bit, 8-bit unsigned or 32-bit float samples."""
    tag, width, pack = {"s16": (1, 2, lambda v: struct.pack("<h", int(v * 9000))),
                        "u8": (1, 1, lambda v: struct.pack("<B", 128 + int(v * 90))),
                        "f32": (3, 4, lambda v: struct.pack("<f", v * 0.3))}[sample]
    samples = b"".join(pack(math.sin(n * (0.05 + 0.019 * c))) for n in range(int(seconds * rate))
                       for c in range(channels))
    block = channels * width
    open(path, "wb").write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " +
                           struct.pack("<IHHIIHH", 16, tag, channels, rate, rate * block, block, 8 * width) +
                           b"data" + struct.pack("<I", len(samples)) + samples)


def highest_glibc(path):
    table = subprocess.run(["objdump", "-T", path], capture_output=True, text=True, check=True).stdout
    versions = {tuple(int(p) for p in v.split(".")) for v in re.findall(r"GLIBC_([0-9.]+)", table)}
    return max(versions) if versions else (0,)


def wait_until(cond, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.1)
    return cond()


# Both programs ask for nothing newer than glibc 2.31.
for name in PROGRAMS:
    path = os.path.join(BIN, name)
    check(os.path.exists(path), "%s missing: `make portable` builds it" % path)
    version = highest_glibc(path)
    print("%s: highest glibc symbol version %s" % (name, ".".join(map(str, version))))
    check(version <= (2, 31), "%s needs glibc %s" % (name, ".".join(map(str, version))))

# SDL inside the player loads the desktop's display and sound libraries itself.
player = open(os.path.join(BIN, "QuorvaneToExe.exe"), "rb").read()
for soname in (b"libX11.so.6", b"libwayland-client.so.0", b"libasound.so.2", b"libpulse-simple.so.0"):
    check(soname in player, "the player cannot load %s" % soname.decode())

if os.geteuid() != 0:
    skip("laying and entering a Debian 11 root needs root (debootstrap, chroot)")
made = subprocess.run([os.path.join(SOURCE, "scripts", "portable", "make-root"), RUN_ROOT] + DESKTOP)
check(made.returncode == 0, "laying the Debian 11 run root failed")
enter = None
for prefix in (["chroot", RUN_ROOT], ["unshare", "-r", "--root=" + RUN_ROOT]):
    if subprocess.run(prefix + ["/bin/true"], capture_output=True).returncode == 0:
        enter = prefix
        break
if enter is None:
    skip("neither chroot nor unshare may enter %s here" % RUN_ROOT)
for name in OURS:
    found = glob.glob(os.path.join(RUN_ROOT, "usr/lib/x86_64-linux-gnu", name + "*")) + \
        glob.glob(os.path.join(RUN_ROOT, "lib/x86_64-linux-gnu", name + "*"))
    check(not found, "the run root must not hold %s" % found)

proc = os.path.join(RUN_ROOT, "proc")
mounted = False
if enter[0] == "chroot" and not os.path.ismount(proc):
    mounted = subprocess.run(["mount", "-t", "proc", "proc", proc]).returncode == 0
work = tempfile.mkdtemp(prefix="quorvane-test-", dir=os.path.join(RUN_ROOT, "tmp"))
inside = "/tmp/" + os.path.basename(work)
try:
    def run_inside(argv, env=(), timeout=60):
        clean = ["env", "-i", "PATH=/usr/bin:/bin", "HOME=/root", "LC_ALL=C.UTF-8"] + list(env)
        return subprocess.run(enter + clean + argv, capture_output=True, text=True, timeout=timeout)

    # The show: two pictures and an MP3 song.
    subprocess.run(["convert", "-size", "64x48", "xc:red", os.path.join(work, "a.jpg")], check=True)
    subprocess.run(["convert", "-size", "64x48", "xc:blue", os.path.join(work, "b.jpg")], check=True)
    song_wav, song_mp3 = os.path.join(work, "song.wav"), os.path.join(work, "song.mp3")
    wave(song_wav, 1.5)
    subprocess.run(["lame", "--quiet", "-b", "128", song_wav, song_mp3], check=True)
    pictures = [(b"1_Image.jpg", open(os.path.join(work, "a.jpg"), "rb").read()),
                (b"2_Image.jpg", open(os.path.join(work, "b.jpg"), "rb").read())]
    package = container([
        (b"CompImage.qvt", container(pictures)),
        (b"CompSong.qvt", container([(b"song.mp3", open(song_mp3, "rb").read())])),
        (b"Transitions.txt", b"1. Cross Fade\r\n5. Wipe Left to Right\r\n"),
        # view time 1 s, transition 250 ms, black, sequential, no replay, volume 20
        (b"Preferences.txt", b"1\r\n250\r\n0\r\n0\r\n0\r\n20\r\n"),
    ])
    open(os.path.join(work, "show.qv2"), "wb").write(package)
    exe = os.path.join(work, "My Slideshow.exe")
    out = subprocess.run([QVTOOL, "export", os.path.join(work, "show.qv2"), exe],
                         capture_output=True, text=True, env=dict(os.environ, QUORVANE_ROOT=work))
    check(out.returncode == 0, "qvtool export: " + out.stderr)
    size = os.path.getsize(exe)
    print("exported two-picture show with a song: %d bytes (%.2f MB)" % (size, size / 1e6))
    check(size < 6 * 1000 * 1000, "the exported program is %d bytes, over 6 MB" % size)

    # What the programs load on that desktop.
    for name in PROGRAMS:
        shutil.copy(os.path.join(BIN, name), work)
        ldd = run_inside(["ldd", inside + "/" + name])
        check(ldd.returncode == 0, "ldd %s: %s" % (name, ldd.stderr))
        libs = [line.split()[0] for line in ldd.stdout.splitlines() if line.strip()]
        print("%s loads: %s" % (name, " ".join(libs)))
        check("not found" not in ldd.stdout, "%s: %s" % (name, ldd.stdout))
        check(all(ALLOWED.match(lib) for lib in libs), "%s loads more: %s" % (name, libs))

    # The show plays to the end and leaves nothing behind.
    os.mkdir(os.path.join(work, "home"))
    os.mkdir(os.path.join(work, "tmp"))
    before = sorted(os.listdir(work))
    started = time.time()
    run = run_inside([inside + "/My Slideshow.exe"],
                     ["QUORVANE_ROOT=" + inside + "/home", "TMPDIR=" + inside + "/tmp",
                      "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"])
    took = time.time() - started
    print("played in %.2f s: exit %d %s" % (took, run.returncode, run.stderr.strip()))
    check(run.returncode == 0, "exit code %d: %s" % (run.returncode, run.stderr))
    check(took >= 2 * 0.25 + 2 * 1, "two transitions and two view times, took %.2f s" % took)
    # Of the clean-up only its empty unique file "uisXXXXXX" stays, by design.
    tmp = os.path.join(work, "tmp")
    def stays(name):
        if not re.fullmatch(r"uis\w{6}", name):
            return False
        try:
            return os.path.getsize(os.path.join(tmp, name)) == 0
        except FileNotFoundError:  # removed while the folder was listed: gone
            return True
    left = lambda: [n for n in os.listdir(tmp) if not stays(n)]
    check(wait_until(lambda: not left(), 10), "left in TMPDIR: %s" % os.listdir(tmp))
    check(os.listdir(os.path.join(work, "home")) == [],
          "left in the work root: %s" % os.listdir(os.path.join(work, "home")))
    check(sorted(os.listdir(work)) == before, "left beside the show: %s" % sorted(os.listdir(work)))

    # With no sound driver SDL can open (no PulseAudio library, no ALSA
    # device), the show still plays, silently.
    run = run_inside([inside + "/My Slideshow.exe"],
                     ["QUORVANE_ROOT=" + inside + "/home", "TMPDIR=" + inside + "/tmp",
                      "SDL_VIDEODRIVER=dummy"])
    print("played without a sound driver: exit %d %s" % (run.returncode, run.stderr.strip()))
    check(run.returncode == 0, "without sound, exit code %d: %s" % (run.returncode, run.stderr))
    check(wait_until(lambda: not left(), 10), "left in TMPDIR: %s" % os.listdir(tmp))

    # The decoders built in the root hear the songs exactly as the native ones.
    songs = ["song.mp3", "song.wav"]
    for name, rate, channels, sample in (("mono8.wav", 22050, 1, "u8"), ("float.wav", 48000, 2, "f32")):
        wave(os.path.join(work, name), 0.7, rate, channels, sample)
        songs.append(name)
    subprocess.run(["lame", "--quiet", "-V", "5", os.path.join(work, "mono8.wav"),
                    os.path.join(work, "vbr.mp3")], check=True)
    songs.append("vbr.mp3")
    shutil.copy(ROOT_DIGEST, work)
    native = subprocess.run([NATIVE_DIGEST] + [os.path.join(work, n) for n in songs],
                            capture_output=True, text=True)
    there = run_inside([inside + "/qv-sound-digest"] + [inside + "/" + n for n in songs])
    print("native:    " + native.stdout.strip().replace("\n", "\n           "))
    print("Debian 11: " + there.stdout.strip().replace("\n", "\n           "))
    check(native.returncode == 0 and there.returncode == 0, native.stderr + there.stderr)
    check(native.stdout == there.stdout, "the songs decode differently")
finally:
    shutil.rmtree(work, ignore_errors=True)
    if mounted:
        subprocess.run(["umount", proc])

print("portable: all checks passed")
