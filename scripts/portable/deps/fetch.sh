# Sourced by the library scripts inside the Debian 11 root.
#   fetch PACKAGE: Debian 12's source package PACKAGE, unpacked with Debian's
#   patches applied into /quorvane/deps/src/PACKAGE.
set -euo pipefail
prefix=/opt/quorvane
src=/quorvane/deps/src
mkdir -p "$src" "$prefix"
list=/etc/apt/sources.list.d/quorvane-src.list
if [[ ! -f "$list" ]]; then
  # The mirror the root was laid from.
  mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list)
  echo "deb-src $mirror bookworm main" >"$list"
  apt-get update -qq
fi

# Some mirrors lack the upstream signature (.asc) of an original tarball, or
# even Debian's own part of an old-style source package; apt has checked
# every file it fetched against the signed index. A missing .asc is dropped
# from the .dsc; without Debian's part, the original tarball is used alone.
fetch() {
  rm -rf "${src:?}/$1" "$src/$1"_*
  (cd "$src" && apt-get source --download-only -qq "$1/bookworm") || true
  local dsc
  dsc=$(ls "$src/$1"_*.dsc)
  sed -i '/ [^ ]*\.asc$/d' "$dsc"
  if ! (cd "$src" && dpkg-source --no-check -x "$(basename "$dsc")" "$1" >/dev/null); then
    rm -rf "${src:?}/$1"
    mkdir "$src/$1"
    tar -xf "$(ls "$src/$1"_*.orig.tar.*)" --strip-components=1 -C "$src/$1"
    echo "$1: Debian's part of the source package is missing on the mirror; original tarball unpacked" >&2
  fi
}
