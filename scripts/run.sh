#!/usr/bin/env bash
# Installs what is missing, builds, and opens EngineLab in a window on its "Home" scene.
# On a machine with no display it runs the same app on SDL's off-screen driver for its first
# seconds and writes screenshots of them into a folder, so the app can still be seen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
app=build/src/app/enginelab
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi
shots=${ENGINELAB_SCREENS:-/tmp/enginelab-screens}
mkdir -p "$shots"
echo "No display here: running off-screen for 6 seconds, screenshots in $shots/"
at=()
for s in 0.5 1 1.5 2 3 4 5 6; do at+=(--screenshot-at "$s:$shots/home-${s}s.png"); done
SDL_VIDEODRIVER=offscreen exec "$app" --frames 400 "${at[@]}" "$@"
