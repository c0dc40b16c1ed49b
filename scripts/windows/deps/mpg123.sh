# libmpg123, static, the decoder alone (decoders chosen at run time, as in
# Debian's build); the program and the output libraries stay unbuilt. On
# Windows it also needs shlwapi at link time.
source "$(dirname "$0")/fetch.sh"
fetch mpg123
mkdir -p "$WORK/build" && cd "$WORK/build"
"$src/configure" --host=$host --prefix="$PREFIX" --disable-shared --enable-static \
  --enable-modules=no --with-audio=dummy >/dev/null
make -j "$JOBS" src/libmpg123/libmpg123.la >/dev/null
install -D -m 644 src/libmpg123/.libs/libmpg123.a "$PREFIX/lib/libmpg123.a"
install -D -m 644 src/libmpg123/mpg123.h "$src/src/libmpg123/fmt123.h" -t "$PREFIX/include"
install -D -m 644 libmpg123.pc -t "$PREFIX/lib/pkgconfig"
