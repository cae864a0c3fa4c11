#!/bin/sh
# The Debian package, as a school lab installs it: made by CPack from the built tree, unpacked
# into a clean folder, its desktop entry, icons, manual page and metadata in place, and the
# unpacked program run on a scenario with its content from the package alone: from another
# folder, with the build's and the source tree's folders hidden where the system allows it, and
# its data in the XDG data folder.
#   install_from_package.sh BUILD_DIR SCENARIO
set -eu
build=$(cd "$1" && pwd)
scenario=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
deb=$(ls "$work"/pkg/enginelab_*.deb)
echo "ok: made $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libepoxy libsqlite3 libgl1; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends has no $lib: $depends" ;; esac
done
echo "ok: Depends names the libraries"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/enginelab usr/share/applications/org.enginelab.EngineLab.desktop \
  usr/share/metainfo/org.enginelab.EngineLab.metainfo.xml usr/share/man/man1/enginelab.1.gz \
  usr/share/icons/hicolor/48x48/apps/org.enginelab.EngineLab.png \
  usr/share/icons/hicolor/256x256/apps/org.enginelab.EngineLab.png \
  usr/share/enginelab/assets/scenes/Home.json usr/share/enginelab/generated/about.html; do
  [ -f "$root/$f" ] || fail "the package has no $f"
done
[ -d "$root/usr/share/enginelab/generated/icons" ] && fail "the icons are in the content too"
grep -q '^Categories=Education;Science;' "$root/usr/share/applications/org.enginelab.EngineLab.desktop" ||
  fail "the desktop entry is not under Education;Science"
grep -q '^Icon=org.enginelab.EngineLab$' "$root/usr/share/applications/org.enginelab.EngineLab.desktop" ||
  fail "the desktop entry names another icon"
gzip -t "$root/usr/share/man/man1/enginelab.1.gz" || fail "the manual page is not gzip'd"
zcat "$root/usr/share/man/man1/enginelab.1.gz" | grep -q '^\.TH ENGINELAB 1' ||
  fail "the manual page has no title line"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.enginelab.EngineLab.metainfo.xml" ||
    fail "the metadata does not validate"
fi
echo "ok: desktop entry, icons, manual page and metadata"

# The run: from a folder of its own, no variable pointing at content, a fresh home.
mkdir -p "$work/elsewhere" "$work/home" "$work/xdg"
cp "$scenario" "$work/run.scenario"
cat >"$work/run.sh" <<RUN
#!/bin/sh
cd "$work/elsewhere" &&
  exec env -u ENGINELAB_ASSETS HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
    "$root/usr/bin/enginelab" --headless --quiet --script "$work/run.scenario" >"$work/run.log" 2>&1
RUN
chmod +x "$work/run.sh"
src=$(cd "$(dirname "$0")/../.." && pwd)
hidden=no
# In a mount namespace of its own the source and build folders are covered by empty ones, so
# the program cannot fall back on them even by mistake.
if unshare -m sh -c 'mount -t tmpfs none /mnt' 2>/dev/null; then
  hidden=yes
  unshare -m sh -c '
    for d in "$1" "$2"; do mount -t tmpfs none "$d" 2>/dev/null || true; done
    [ ! -e "$1/assets" ] && exec "$3"' hide "$src" "$build" "$work/run.sh" ||
    { cat "$work/run.log" >&2; fail "the scenario failed from the package"; }
else
  "$work/run.sh" || { cat "$work/run.log" >&2; fail "the scenario failed from the package"; }
fi
log="$work/xdg/enginelab/enginelab.log"
[ -f "$log" ] || fail "no log in the XDG data folder ($log)"
share=$(cd "$root/usr/share/enginelab" && pwd -P)
grep -q "Content: $share/assets, then $share/generated" "$log" ||
  fail "the content was not read from the package: $(grep 'Content:' "$log")"
[ -f "$work/xdg/enginelab/settings.db" ] || fail "no settings in the XDG data folder"
[ -e "$work/home/.local/share/enginelab" ] && fail "data written beside XDG_DATA_HOME"
echo "ok: the unpacked program ran the scenario on its own content (build hidden: $hidden)"
