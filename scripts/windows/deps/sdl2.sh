# SDL2, static, with what the player uses: video (window, renderer),
# events and audio. Joysticks, haptics, sensors and the rest stay out.
source "$(dirname "$0")/fetch.sh"
fetch libsdl2
mkdir -p "$WORK/build" && cd "$WORK/build"
"$src/configure" --host=$host --prefix="$PREFIX" --disable-shared --enable-static \
  --disable-joystick --disable-haptic --disable-hidapi --disable-sensor --disable-power \
  --disable-filesystem --disable-locale --disable-misc --disable-video-vulkan \
  --disable-video-opengles1 --disable-video-opengles2 --disable-libsamplerate >configure.out
sed -n '/^SDL2 Configure Summary/,$p' configure.out
make -j "$JOBS" >/dev/null
make install >/dev/null
