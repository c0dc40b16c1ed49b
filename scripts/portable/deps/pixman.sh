# pixman, static: the version the editor uses (Debian 11's is older and
# declares its read-only region functions without const).
source "$(dirname "$0")/fetch.sh"
fetch pixman
rm -rf /quorvane/deps/pixman && mkdir -p /quorvane/deps/pixman && cd /quorvane/deps/pixman
"$src/pixman/configure" --prefix="$prefix" --disable-shared --enable-static --with-pic \
  --disable-openmp --disable-gtk --disable-libpng >/dev/null
make -C pixman -j "$JOBS" >/dev/null
make -C pixman install >/dev/null
make install-pkgconfigDATA >/dev/null
