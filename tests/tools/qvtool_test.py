#!/usr/bin/env python3
"""qvtool against containers and packages framed here with Python's own zlib."""
import os
import resource
import signal
import struct
import subprocess
import sys
import tempfile
import zlib

QVTOOL = sys.argv[1]


def container(entries):
    out = struct.pack("<I", len(entries))
    for name, data in entries:
        out += struct.pack("<I", len(name)) + name + struct.pack("<I", len(data))
        out += zlib.compress(data, 9)
    return out


def run(*args, ok=True, preexec=None):
    # A command that waits for ever (a FIFO opened for reading) fails here.
    p = subprocess.run([QVTOOL, *args], capture_output=True, text=True, timeout=20,
                       preexec_fn=preexec)
    if ok and p.returncode != 0:
        sys.exit(f"qvtool {args[0]} failed: {p.stderr}")
    if not ok and (p.returncode != 1 or len(p.stderr.strip().splitlines()) != 1):
        sys.exit(f"qvtool {args[0]} should fail with one line, got {p.returncode}: {p.stderr!r}")
    return p.stdout if ok else p.stderr


def check(cond, what):
    if not cond:
        sys.exit("FAILED: " + what)


with tempfile.TemporaryDirectory() as d:
    env_root = os.path.join(d, "root")
    os.environ["QUORVANE_ROOT"] = env_root
    files = [(b"a.txt", b"abc"), (b"empty", b""), (b"big.bin", os.urandom(100000))]
    cpath = os.path.join(d, "c.qvt")
    open(cpath, "wb").write(container(files))

    check(run("list", cpath) == "a.txt\t3\nempty\t0\nbig.bin\t100000\n", "list")
    out = os.path.join(d, "out")
    os.mkdir(out)
    run("unpack", cpath, out)
    for name, data in files:
        check(open(os.path.join(out, name.decode()), "rb").read() == data, "unpack " + name.decode())

    # pack writes exactly what Python's level-9 framing gives
    packed = os.path.join(d, "p.qvt")
    run("pack", packed, *[os.path.join(out, n.decode()) for n, _ in files])
    check(open(packed, "rb").read() == container(files), "pack byte-exact")

    images = container([(b"1_Image.jpg", b"one"), (b"2_Image.jpg", b"two")])
    songs = container([(b"b song.mp3", b"x"), (b"A song.wav", b"y")])
    package = container([
        (b"CompImage.qvt", images), (b"CompSong.qvt", songs),
        (b"Transitions.txt", b"7. Wipe Right to Left\r\n1. Cross Fade\r\n"),
        (b"Preferences.txt", b"5\r\n2500\r\n255\r\n1\r\n2\r\n300\r\n"),
    ])
    ppath = os.path.join(d, "show.qv2")
    open(ppath, "wb").write(package)
    expected = ("pictures: 2\nsong: A song.wav\nsong: b song.mp3\n"
                "effect: 7. Wipe Right to Left\neffect: 1. Cross Fade\n"
                "view time: 5\nduration: 2500\nbackground: 255\nrandom effect: 1\nreplay: 0\nvolume: 200\n"
                "automatic motion: off\npicture 1: as the show\npicture 2: as the show\n")
    got = run("show", ppath)
    check(got == expected, "show:\n" + got)
    check(os.listdir(env_root) == [], "show leaves no temporary folder behind")

    # Each picture's own settings; a faulty line is reported and the rest shown.
    slides = container([
        (b"CompImage.qvt", images),
        (b"Transitions.txt", b"1. Cross Fade\r\n"),
        (b"Preferences.txt", b"2\r\n1000\r\n0\r\n0\r\n0\r\n20\r\n"),
        (b"Slides.txt", b"Quorvane slides 1\r\nauto-motion=9\r\n"
                        b"view=2.5  motion=0,0,1,1>0.1,0.2,0.5,0.5 ease=smooth\r\neffect=999\r\n"),
    ])
    spath = os.path.join(d, "slides.qv2")
    open(spath, "wb").write(slides)
    p = subprocess.run([QVTOOL, "show", spath], capture_output=True, text=True, timeout=20)
    check(p.returncode == 0 and p.stdout.endswith(
        "automatic motion: seed 9\npicture 1: view=2.5 motion=0,0,1,1>0.1,0.2,0.5,0.5 ease=smooth\n"
        "picture 2: as the show\n"), "show slides:\n" + p.stdout)
    check("Slides.txt line 4" in p.stderr and "effect=999" in p.stderr, "slides error: " + p.stderr)

    # create: pictures through the loader, preferences and effects from options
    red = os.path.join(d, "red.png")
    subprocess.run(["convert", "-size", "16x8", "xc:red", red], check=True)
    made = os.path.join(d, "made.qv2")
    run("create", made, "--view", "7", "--duration", "300", "--background", "0000FF", "--random",
        "--volume", "50", "--effects", "5,212", red, red)
    got = run("show", made)
    check(got == "pictures: 2\neffect: 5. Wipe Left to Right\neffect: 212. 5 Pointed Star Wipe In and Out\n"
          "view time: 7\nduration: 300\nbackground: 16711680\nrandom effect: 1\nreplay: 0\nvolume: 50\n"
          "automatic motion: off\npicture 1: as the show\npicture 2: as the show\n",
          "create:\n" + got)
    auto = os.path.join(d, "auto.qv2")
    run("create", auto, "--auto-motion", "4294967295", red)
    check("automatic motion: seed 4294967295\n" in run("show", auto), "create --auto-motion")
    run("create", os.path.join(d, "bad.qv2"), "--auto-motion", "-1", red, ok=False)
    run("create", os.path.join(d, "bad.qv2"), "--view", "1", red, ok=False)
    run("create", os.path.join(d, "bad.qv2"), cpath, ok=False)
    check(not os.path.exists(os.path.join(d, "bad.qv2")), "a failed create leaves no file")

    # A picture that gives the placeholder is named on standard error with
    # the reason; the package is still written.
    open(os.path.join(d, "noise.cr2"), "wb").write(os.urandom(3000))
    entries = [(256, 4, 100000), (257, 4, 100000), (258, 3, 8), (259, 3, 1), (262, 3, 1),
               (273, 4, 200), (277, 3, 1), (278, 4, 100000), (279, 4, 10)]
    huge = b"II*\0" + struct.pack("<IH", 8, len(entries))
    huge += b"".join(struct.pack("<HHII", tag, kind, 1, value) for tag, kind, value in entries)
    open(os.path.join(d, "huge.tif"), "wb").write(huge + bytes(300))
    p = subprocess.run([QVTOOL, "create", os.path.join(d, "warned.qv2"), red,
                        os.path.join(d, "noise.cr2"), os.path.join(d, "huge.tif")],
                       capture_output=True, text=True, timeout=20)
    check(p.returncode == 0 and "3 picture(s)" in p.stdout, "create with placeholders: " + p.stderr)
    lines = p.stderr.splitlines()
    check(len(lines) == 2 and "noise.cr2" in lines[0] and "placeholder" in lines[0]
          and "huge.tif" in lines[1] and "100000 x 100000" in lines[1],
          "a warning for each unreadable picture: " + p.stderr)

    # Why a file gives no pictures, in our words alone: no line of the
    # libraries' own logs reaches standard error.
    audio = os.path.join(d, "sound only.mp4")
    subprocess.run(["ffmpeg", "-v", "quiet", "-y", "-f", "lavfi", "-i", "sine=d=0.2", "-c:a", "aac",
                    audio], check=True)
    emf = bytearray(108)
    emf[0], emf[4], emf[40:44] = 1, 108, b" EMF"
    open(os.path.join(d, "emf.jpg"), "wb").write(emf)
    open(os.path.join(d, "damaged.mp4"), "wb").write(b"\0\0\0\x20ftypisom" + os.urandom(20000))
    for name, reason in [("sound only.mp4", ": it has no video stream"),
                         ("emf.jpg", ": Enhanced Metafile (EMF) pictures are not supported"),
                         ("damaged.mp4", "")]:
        p = subprocess.run([QVTOOL, "probe", os.path.join(d, name)], capture_output=True,
                           text=True, timeout=20)
        lines = p.stderr.splitlines()
        check(p.returncode == 1 and len(lines) == 2 and lines[0].startswith("qvtool probe: ")
              and lines[0].endswith(reason), f"probe of {name}: {p.stderr!r}")

    run("list", os.path.join(d, "missing.qvt"), ok=False)
    open(os.path.join(d, "bad.qvt"), "wb").write(container([(b"../x", b"evil")]))
    run("unpack", os.path.join(d, "bad.qvt"), out, ok=False)
    check(not os.path.exists(os.path.join(d, "x")), "no escape")
    run("show", cpath, ok=False)
    run("pack", ok=False)

    # Only regular files are read or replaced: a FIFO is an error at once.
    fifo = os.path.join(d, "fifo")
    os.mkfifo(fifo)
    err = run("unpack", fifo, out, ok=False)
    check("it is not a regular file" in err and fifo in err, "unpack of a FIFO: " + err)
    os.remove(os.path.join(out, "a.txt"))
    os.mkfifo(os.path.join(out, "a.txt"))
    err = run("unpack", cpath, out, ok=False)
    check("it is not a regular file" in err, "unpack onto a FIFO: " + err)

    # A full disk is named as such, with the file, not as an unreadable package.
    def full_disk():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))
    # Every member stays under the limit, so the package reads well; only the
    # copy of the whole package is too large.
    big = os.path.join(d, "big.qv2")
    open(big, "wb").write(container([
        (b"CompImage.qvt", container([(b"1_Image.jpg", os.urandom(600))])),
        (b"CompSong.qvt", container([(b"a.mp3", os.urandom(600))])),
        (b"Transitions.txt", b"1. Cross Fade\r\n" * 40),
        (b"Preferences.txt", b"5\r\n2500\r\n255\r\n1\r\n2\r\n300\r\n"),
    ]))
    err = run("export", big, os.path.join(d, "show.exe"), ok=False, preexec=full_disk)
    check("File too large" in err and "QVP.qve" in err, "export on a full disk: " + err)
    check(not os.path.exists(os.path.join(d, "show.exe")), "a failed export leaves no program")
    def tiny_disk():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (200, 200))
    err = run("create", os.path.join(d, "full.qv2"), red, ok=False, preexec=tiny_disk)
    check("1_Image.jpg" in err and "File too large" in err, "a picture on a full disk: " + err)

    # probe knows the phone and web formats by their content.
    wide = os.path.join(d, "wide.png")
    subprocess.run(["convert", "-size", "24x16", "xc:red", "PNG24:" + wide], check=True)
    phone = {"p.heic": ["heif-enc", "-q", "80", wide, "-o"], "p.webp": ["cwebp", "-quiet", wide, "-o"],
             "p.jxl": ["cjxl", "--quiet", wide]}
    for name, command in phone.items():
        path = os.path.join(d, name)
        subprocess.run(command + [path], check=True, capture_output=True)
        fmt = {"heic": "heif", "webp": "webp", "jxl": "jxl"}[name[2:]]
        got = run("probe", path)
        check(got == f"{path}\t0\t24x16\t{fmt}\n", "probe " + name + ": " + got)

    # export reads the package as the player will before writing anything:
    # what the recipient could not show is refused here.
    bomb = container([(b"CompImage.qvt", b"\0" * (64 << 20))])
    not_packages = {
        "empty": (b"", "ends before the entry count"),
        "random": (os.urandom(4096), ""),  # whichever check it fails first
        "unsafe": (container([(b"../x", b"evil")]), "unsafe entry name"),
        "bomb": (bomb, "expands more than 1000 times"),
        "no pictures": (container([(b"CompImage.qvt", container([])),
                                   (b"Preferences.txt", b"5\r\n1\r\n0\r\n0\r\n0\r\n20\r\n")]),
                        "holds no pictures"),
        "no text members": (container([(b"CompImage.qvt", images)]), "Transitions.txt"),
    }
    for what, (data, message) in not_packages.items():
        path = os.path.join(d, "not.qv2")
        open(path, "wb").write(data)
        err = run("export", path, os.path.join(d, "not.exe"), ok=False)
        check(message in err, f"export of {what}: {err}")
        check(not os.path.exists(os.path.join(d, "not.exe")), f"export of {what} writes no program")
        check(not [n for n in os.listdir(d) if n.startswith("not.exe")], f"export of {what}: leftovers")

    # The folder a killed qvtool left goes at the next start; nothing of a
    # finished run stays.
    os.makedirs(os.path.join(env_root, "qvtool-999999", "Images"))
    open(os.path.join(env_root, "qvtool-999999.lock"), "w").close()
    run("show", ppath)
    check(os.listdir(env_root) == [], "leftovers: " + str(os.listdir(env_root)))

print("qvtool: all checks passed")
