# SDL2, static. It loads X11, Wayland, ALSA and PulseAudio (which PipeWire
# desktops serve too) itself at run time, so the player starts where some are
# missing. Subsystems the player does not use stay out.
source "$(dirname "$0")/fetch.sh"
fetch libsdl2
rm -rf /quorvane/deps/sdl2 && mkdir -p /quorvane/deps/sdl2 && cd /quorvane/deps/sdl2
"$src/libsdl2/configure" --prefix="$prefix" --disable-shared --enable-static --with-pic \
  --enable-video-x11 --enable-x11-shared --enable-video-wayland --enable-wayland-shared \
  --enable-alsa --enable-alsa-shared --enable-pulseaudio --enable-pulseaudio-shared \
  --enable-dbus --disable-ibus --disable-fcitx --disable-libudev \
  --disable-pipewire --disable-jack --disable-esd --disable-arts --disable-nas --disable-sndio \
  --disable-fusionsound --disable-libsamplerate --disable-video-kmsdrm --disable-video-vulkan \
  --disable-video-opengles1 --disable-joystick --disable-haptic --disable-hidapi --disable-sensor \
  >configure.out
sed -n '/^SDL2 Configure Summary/,$p' configure.out
for wanted in 'x11(dynamic)' 'wayland(dynamic)' 'alsa(dynamic)' 'pulse(dynamic)'; do
  grep -qF " $wanted" configure.out || {
    echo "SDL2 was configured without $wanted" >&2
    exit 1
  }
done
make -j "$JOBS" >/dev/null
make install >/dev/null
