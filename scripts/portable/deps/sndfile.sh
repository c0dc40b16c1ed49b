# libsndfile, static, with its own formats only (no FLAC, Ogg, Opus or MPEG
# libraries): the player reads WAV files through it.
source "$(dirname "$0")/fetch.sh"
fetch libsndfile
rm -rf /quorvane/deps/sndfile && mkdir -p /quorvane/deps/sndfile && cd /quorvane/deps/sndfile
cmake -S "$src/libsndfile" -B . -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DENABLE_EXTERNAL_LIBS=OFF \
  -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DENABLE_CPACK=OFF -DINSTALL_PKGCONFIG_MODULE=ON -DINSTALL_MANPAGES=OFF >/dev/null
cmake --build . -j "$JOBS" >/dev/null
cmake --install . >/dev/null
