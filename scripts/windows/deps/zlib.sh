# zlib, static. Debian's source has no win32/ folder: its own configure
# script, told the mingw host.
source "$(dirname "$0")/fetch.sh"
fetch zlib
cd "$src"
CHOST=$host ./configure --static --prefix="$PREFIX" >/dev/null
make -j "$JOBS" libz.a >/dev/null
make install >/dev/null
