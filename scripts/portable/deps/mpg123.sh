# libmpg123, static, with Debian's options for amd64 (decoders chosen at run
# time, as in the editor's shared library).
source "$(dirname "$0")/fetch.sh"
fetch mpg123
rm -rf /quorvane/deps/mpg123 && mkdir -p /quorvane/deps/mpg123 && cd /quorvane/deps/mpg123
"$src/mpg123/configure" --prefix="$prefix" --disable-shared --enable-static --with-pic \
  --enable-lfs-alias --enable-modules=no --with-audio=dummy >/dev/null
make -j "$JOBS" >/dev/null
make install >/dev/null
