#!/usr/bin/env python3
"""qvtool video end to end: a 3-picture show with two effects and a 6-second
song, exported to MP4 and WebM and decoded with Debian's ffmpeg. The video
must last as long as the show, carry a sound stream as long, and show at
mid-view of each slide its fitted picture and a quarter and three quarters
into each transition what quorvane-fx renders for that effect and step."""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

QVTOOL, FX = sys.argv[1], sys.argv[2]
W, H, FPS = 320, 240, 10
VIEW_S, DURATION_MS = 2, 1000
BACKGROUND = "102030"
EFFECTS = [7, 60]  # a built-in bar wipe and a shape effect


def check(cond, what):
    if not cond:
        sys.exit("FAILED: " + what)


def run(*cmd):
    p = subprocess.run(cmd, capture_output=True)
    if p.returncode != 0:
        sys.exit(f"FAILED: {' '.join(cmd)}: {p.stderr.decode(errors='replace')}")
    return p.stdout


def write_ppm(path, w, h, pixel):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(bytes(v for y in range(h) for x in range(w) for v in pixel(x, y)))


def raw_frames(path, count=None):
    """RGB24 frames of a video or picture file, decoded by ffmpeg."""
    data = run("ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-")
    size = W * H * 3
    return [data[i:i + size] for i in range(0, len(data), size)]


def psnr(a, b):
    check(len(a) == len(b), "frame sizes differ")
    mse = sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)
    return 99.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)


def fitted_png(jpeg, out):
    """The picture as the run view fits it: these pictures need no scaling,
    only centring on the background."""
    run("ffmpeg", "-v", "error", "-y", "-i", jpeg, "-vf",
        f"pad={W}:{H}:(ow-iw)/2:(oh-ih)/2:color=0x{BACKGROUND}", out)


def codecs(path):
    out = run("ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
              path).decode()
    return set(out.split())


def video_tags(path):
    out = run("ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
              "stream=pix_fmt,color_space,color_primaries,color_transfer,color_range",
              "-of", "csv=p=0", path).decode()
    return out.strip().split(",")


def top_level_boxes(path):
    """The names of an MP4 file's top-level boxes, in file order."""
    names, data = [], open(path, "rb").read()
    at = 0
    while at + 8 <= len(data):
        size = struct.unpack(">I", data[at:at + 4])[0]
        names.append(data[at + 4:at + 8].decode("latin-1"))
        if size == 1:
            size = struct.unpack(">Q", data[at + 8:at + 16])[0]
        if size < 8:
            break
        at += size
    return names


def sound_seconds(path):
    """The sound stream's length, decoded (WebM keeps no stream durations)."""
    data = run("ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-ac", "2",
               "-ar", "48000", "-")
    return len(data) / 4 / 48000


with tempfile.TemporaryDirectory() as d:
    os.environ["QUORVANE_ROOT"] = os.path.join(d, "root")
    os.mkdir(os.environ["QUORVANE_ROOT"])
    p = lambda name: os.path.join(d, name)
    # Pictures at the video size, and one narrower (placed with bars beside it).
    write_ppm(p("a.ppm"), W, H, lambda x, y: (x * 255 // W, y * 255 // H, 64))
    write_ppm(p("b.ppm"), 200, H, lambda x, y: (220, 40 + x // 2, 40 + y // 2))
    write_ppm(p("c.ppm"), W, H, lambda x, y: (
        int(128 + 100 * math.sin(x / 15) * math.cos(y / 12)), 110, 150))
    with wave.open(p("song.wav"), "wb") as song:
        song.setnchannels(1)
        song.setsampwidth(2)
        song.setframerate(22050)
        song.writeframes(b"".join(struct.pack("<h", int(9000 * math.sin(i / 8)))
                                  for i in range(22050 * 6)))
    run(QVTOOL, "create", p("show.qv2"), "--view", str(VIEW_S), "--duration", str(DURATION_MS),
        "--background", BACKGROUND, "--effects", ",".join(map(str, EFFECTS)),
        p("a.ppm"), p("b.ppm"), p("c.ppm"), "--songs", p("song.wav"))

    # The pictures as the package holds them, fitted; before the first slide
    # the view shows the background alone.
    os.mkdir(p("pkg"))
    os.mkdir(p("img"))
    run(QVTOOL, "unpack", p("show.qv2"), p("pkg"))
    run(QVTOOL, "unpack", p("pkg/CompImage.qvt"), p("img"))
    fitted = [p("background.png")]
    run("ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"color=c=0x{BACKGROUND}:s={W}x{H}",
        "-frames:v", "1", fitted[0])
    for n in range(1, 4):
        fitted.append(p(f"fit{n}.png"))
        fitted_png(p(f"img/{n}_Image.jpg"), fitted[-1])

    # Each slide: its transition from the one before (effects taken in turn
    # from the second list position on), then its view time.
    slide_ms = DURATION_MS + VIEW_S * 1000
    show_s = 3 * slide_ms / 1000
    transition_frames = DURATION_MS * FPS // 1000
    steps = [min(1024, int((j * 1000 // FPS) / DURATION_MS * 1024.0))
             for j in range(transition_frames)]
    expected = {}  # video frame -> (png, index into its frames or None)
    for i in range(3):
        effect = EFFECTS[(i + 1) % 2]
        start = i * slide_ms * FPS // 1000
        out = p(f"fx{i}")
        run(FX, "frames", "--effect", str(effect), "--prev", fitted[i], "--next", fitted[i + 1],
            "--steps", ",".join(map(str, steps)), "--out", out, "--background", BACKGROUND)
        for j in (transition_frames // 4, transition_frames * 3 // 4):
            expected[start + j] = os.path.join(out, f"frame_{j:03d}.png")
        expected[start + transition_frames + VIEW_S * FPS // 2] = fitted[i + 1]

    for ext, quality, names in (("mp4", "8", ("h264", "aac")), ("webm", "10", ("vp9", "opus"))):
        video = p("show." + ext)
        run(QVTOOL, "video", p("show.qv2"), video, "--size", f"{W}x{H}", "--fps", str(FPS),
            "--quality", quality)
        check(codecs(video) == set(names), f"{ext}: streams {codecs(video)}")
        tags = video_tags(video)
        check(tags[0] == "yuv420p" and tags[2:] == ["bt709"] * 3 and tags[1] == "tv",
              f"{ext}: video tags {tags}")
        if ext == "mp4":
            boxes = top_level_boxes(video)
            check(boxes.index("moov") < boxes.index("mdat"), f"moov after mdat: {boxes}")
        frames = raw_frames(video)
        check(abs(len(frames) / FPS - show_s) <= 1.0 / FPS,
              f"{ext}: {len(frames)} frames for a show of {show_s} s")
        sound = sound_seconds(video)
        check(abs(sound - show_s) <= 1.0 / FPS, f"{ext}: sound of {sound} s")
        for k, png in sorted(expected.items()):
            value = psnr(frames[k], raw_frames(png)[0])
            check(value >= 35, f"{ext}: frame {k} against {os.path.basename(png)}: {value:.1f} dB")

    # The songs go in at their own level (the package's volume bar is the
    # playback device's level, not the video's), or at the music level given.
    for level, expected_peak in ((None, 9000), ("50", 4500)):
        video = p("level.mp4")
        run(QVTOOL, "video", p("show.qv2"), video, "--size", "64x48", "--fps", "5",
            *(("--music", level) if level else ()))
        pcm = run("ffmpeg", "-v", "error", "-i", video, "-map", "0:a", "-t", "1", "-f", "s16le",
                  "-")  # both channels as stored
        peak = max(abs(v) for v in struct.unpack(f"<{len(pcm) // 2}h", pcm))
        check(abs(peak - expected_peak) < expected_peak * 0.1,
              f"music level {level}: peak {peak}, the song's own {expected_peak}")
        os.remove(video)

    # Clear errors, and no file left behind.
    for args, message in (
        ((p("missing.qv2"), p("out.mp4")), "Cannot read the package"),
        ((p("show.qv2"), p("out.avi")), "unknown extension"),
        ((p("show.qv2"), p("no/such/folder/out.mp4")), "Cannot write the video file"),
        ((p("show.qv2"), p("out.mp4"), "--size", "321x240"), "even"),
    ):
        r = subprocess.run([QVTOOL, "video", *args], capture_output=True, text=True)
        check(r.returncode == 1 and message in r.stderr and len(r.stderr.splitlines()) == 1,
              f"qvtool video {args}: {r.returncode} {r.stderr!r}")
    leftovers = [n for n in os.listdir(d) if n.startswith(".") or n.startswith("out.")]
    check(not leftovers, f"files left behind: {leftovers}")
    print("ok")
