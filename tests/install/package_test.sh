#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a scratch folder, its program runs headless
# for 30 frames from there, finds its resources without --assets, writes its data into the XDG data
# folder and logs no error. The files a desktop needs are in it and agree with each other, and its
# dependencies are listed.
# Usage: package_test.sh PACKAGE.deb APP_ID
set -euo pipefail
deb=$1 app=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

dpkg-deb -x "$deb" "$scratch/root"
for f in usr/games/shadowmatch \
         usr/share/games/shadowmatch/assets/Data/Packs.json \
         "usr/share/applications/$app.desktop" \
         "usr/share/metainfo/$app.metainfo.xml" \
         "usr/share/icons/hicolor/scalable/apps/$app.svg" \
         "usr/share/icons/hicolor/64x64/apps/$app.png" \
         "usr/share/icons/hicolor/128x128/apps/$app.png" \
         "usr/share/icons/hicolor/256x256/apps/$app.png" \
         usr/share/man/man6/shadowmatch.6.gz \
         usr/share/doc/shadowmatch/copyright; do
  [ -s "$scratch/root/$f" ] || fail "the package has no $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsqlite3-0 fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(basename "$deb")" = "shadowmatch_$(dpkg-deb -f "$deb" Version)_$(dpkg-deb -f "$deb" Architecture).deb" ] ||
  fail "unexpected package file name $(basename "$deb")"

# The metadata, its menu entry and its icon agree with each other as installed.
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate-tree --no-net "$scratch/root" || fail "appstreamcli validate-tree"
fi

mkdir -p "$scratch/home"
status=0
(cd / && env -u SDL_AUDIODRIVER HOME="$scratch/home" XDG_DATA_HOME="$scratch/xdg" \
   "$scratch/root/usr/games/shadowmatch" --headless --frames 30 >"$scratch/out.txt" 2>"$scratch/err.txt") || status=$?
cat "$scratch/err.txt"
[ "$status" -eq 0 ] || fail "the program exited with $status"
if grep -E '^\[(error|exception)\]' "$scratch/err.txt"; then fail "error lines above"; fi
[ -s "$scratch/xdg/ShadowMatch/ShadowMatch/prefs.db" ] || fail "no preferences in the XDG data folder: $(find "$scratch/xdg" 2>/dev/null)"
[ ! -e "$scratch/home/.local" ] || fail "data written under HOME although XDG_DATA_HOME is set"
echo "ok: the unpacked program ran 30 frames and kept its data in \$XDG_DATA_HOME"
