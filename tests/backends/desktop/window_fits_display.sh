#!/bin/sh
# The window on a real X display of 1280x800 (Xvfb): a first start opens fitted and centred, the
# next start opens as the last one was left (also after the learner moved and resized it), and
# --window and --fullscreen win over both.
#   window_fits_display.sh PROGRAM WORK_FOLDER
set -eu
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# Prints the backend's line about the window it opened ("window WxH at X,Y").
opened() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x800x24" \
    "$program" --frames 5 --data-dir "$work/data" --camera virtual --verbose "$@" 2>&1 |
    sed -n 's/^desktop: \(window [0-9]*x[0-9]* at [-0-9]*,[-0-9]*\),.*/\1/p'
}
expect() {
  got=$(opened "$@" | head -n 1)
  if [ "$got" != "$want" ]; then
    echo "FAIL: enginelab $*: opened \"$got\", expected \"$want\"" >&2
    exit 1
  fi
  echo "ok: enginelab $* -> $got"
}

want="window 1024x576 at 128,112"  # 80% of 1280x800, 16:9, centred
expect
want="window 640x360 at 320,220"   # the size asked for wins over the remembered one
expect --window 640x360
want="window 640x360 at 320,220"   # and is what the next plain start remembers
expect
want="window 1280x800 at 0,0"
expect --fullscreen
want="window 640x360 at 320,220"   # a full-screen run leaves the remembered window alone
expect

# Moved and resized by hand (xdotool) while it runs: the next start opens there.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  "$1" --frames 300 --data-dir "$2/data" --camera virtual --quiet &
  app=$!
  w=$(xdotool search --sync --name "^EngineLab\$" | head -n 1)
  xdotool windowsize "$w" 900 600 windowmove "$w" 50 60
  wait "$app"' moved "$program" "$work"
want="window 900x600 at 50,60"
expect
