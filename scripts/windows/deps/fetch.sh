# Sourced by the library scripts, which run on the build machine itself (no
# root needed): JOBS, PREFIX (where the mingw libraries go), WORK (a scratch
# folder of this library) and TOOLCHAIN (CMake's toolchain file) are set.
#   fetch PACKAGE: Debian 12's source package PACKAGE, unpacked with Debian's
#   patches applied into $WORK/src, through a private apt state under
#   $WORK/../apt (a deb-src source of its own; the system's apt is untouched).
set -euo pipefail
host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig PKG_CONFIG_PATH=
apt_dir=$(dirname "$WORK")/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/quorvane-src.sources" -o Dir::Etc::SourceParts=-
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Dir::State::Status=/dev/null
  -o Debug::NoLocking=true -o APT::Sandbox::User=root)

fetch_index() {
  [[ -f "$apt_dir/.updated" ]] && return
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # The mirror this machine's apt uses for Debian 12 (one-line or deb822 form).
  local mirror
  mirror=$(grep -hoE 'https?://[^ ]*/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1 | tr -d ' ' || true)
  mirror=${QV_DEBIAN_MIRROR:-${mirror:-http://deb.debian.org/debian}}
  cat >"$apt_dir/quorvane-src.sources" <<SOURCES
Types: deb-src
URIs: $mirror
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get "${apt_options[@]}" update -qq
  touch "$apt_dir/.updated"
}

# Some mirrors lack the upstream signature (.asc) of an original tarball
# (mpg123's), or even Debian's own part of an old-style source package
# (pixman's): apt has checked every file it fetched against the signed index,
# so a missing .asc is dropped from the .dsc, and without Debian's part the
# original tarball is used alone (as in scripts/portable/deps/fetch.sh).
fetch() {
  fetch_index
  rm -rf "$WORK" && mkdir -p "$WORK/dl"
  (cd "$WORK/dl" && apt-get "${apt_options[@]}" source --download-only -qq "$1/bookworm") || true
  local dsc
  dsc=$(ls "$WORK/dl/$1"_*.dsc)
  sed -i '/ [^ ]*\.asc$/d' "$dsc"
  if ! (cd "$WORK/dl" && dpkg-source --no-check -x "$(basename "$dsc")" "$WORK/src" >/dev/null); then
    rm -rf "$WORK/src" && mkdir "$WORK/src"
    tar -xf "$(ls "$WORK/dl/$1"_*.orig.tar.*)" --strip-components=1 -C "$WORK/src"
    echo "$1: Debian's part of the source package is missing on the mirror; original tarball unpacked" >&2
  fi
  src=$WORK/src
}
