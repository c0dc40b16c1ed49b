# libjpeg-turbo, static, the JPEG library alone (no TurboJPEG API, no tools),
# with its SIMD code like Debian's own build (nasm).
source "$(dirname "$0")/fetch.sh"
fetch libjpeg-turbo
cmake -S "$src" -B "$WORK/build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DWITH_JPEG8=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm >/dev/null
cmake --build "$WORK/build" -j "$JOBS" --target jpeg-static >/dev/null
install -D -m 644 "$WORK/build/libjpeg.a" "$PREFIX/lib/libjpeg.a"
install -m 644 "$WORK/build/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$PREFIX/include/"
