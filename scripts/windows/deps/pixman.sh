# pixman, static: regions and the drawing layer's copies.
source "$(dirname "$0")/fetch.sh"
fetch pixman
mkdir -p "$WORK/build" && cd "$WORK/build"
"$src/configure" --host=$host --prefix="$PREFIX" --disable-shared --enable-static \
  --disable-openmp --disable-gtk --disable-libpng --disable-tests >/dev/null
make -C pixman -j "$JOBS" >/dev/null
make -C pixman install >/dev/null
make install-pkgconfigDATA >/dev/null
