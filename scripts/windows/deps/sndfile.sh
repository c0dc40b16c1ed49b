# libsndfile, static, with its own formats only (no FLAC, Ogg, Opus or MPEG
# libraries): the player reads WAV files through it.
source "$(dirname "$0")/fetch.sh"
fetch libsndfile
cmake -S "$src" -B "$WORK/build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DENABLE_EXTERNAL_LIBS=OFF \
  -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DENABLE_CPACK=OFF -DINSTALL_PKGCONFIG_MODULE=ON -DINSTALL_MANPAGES=OFF -DENABLE_STATIC_RUNTIME=OFF >/dev/null
cmake --build "$WORK/build" -j "$JOBS" >/dev/null
cmake --install "$WORK/build" >/dev/null
