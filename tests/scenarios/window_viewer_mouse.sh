#!/bin/sh
# The exploded viewer in a real window under Xvfb, driven by real mouse events: five slow wheel
# notches (a quarter of a second apart) zoom five steps, a ctrl+drag does not zoom, and a
# right-button drag turns the view. window_viewer_mouse.sh PROGRAM DATADIR
# Exits 77 (skipped) on a machine without Xvfb or xdotool.
set -e
program=$1
data=$2
command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || exit 77
rm -rf "$data"
mkdir -p "$data"
cat > "$data/viewer.scenario" <<'END'
pref set chosenPart 1
set rect ShellCanvas/Background x -1952
scene ExplodedViewer2
# The mouse acts meanwhile (see below).
wait 12
expect field ViewerCamera Camera.fieldOfView 25
expect field ViewerCanvas/ViewArea ExViewer2.isRotatingHorizontal true
expect field ViewerCanvas/ViewArea ExViewer2.isRotating false
END
cat > "$data/mouse.sh" <<'END'
#!/bin/sh
wid=$(timeout 20 xdotool search --sync --onlyvisible --name EngineLab | head -n 1)
[ -n "$wid" ] || exit 1
sleep 1.5
xdotool mousemove --window "$wid" 900 300
for i in 1 2 3 4 5; do
  xdotool click 4
  sleep 0.25
done
sleep 1
# Ctrl held, the left button dragged up: a turn, not a zoom.
xdotool keydown ctrl mousedown 1
for y in 290 270 250 230 210; do xdotool mousemove --window "$wid" 900 $y; sleep 0.05; done
xdotool mouseup 1 keyup ctrl
sleep 0.5
# The right button dragged sideways.
xdotool mousemove --window "$wid" 900 300 mousedown 3
for x in 920 950 980 1010 1040; do xdotool mousemove --window "$wid" $x 300; sleep 0.05; done
xdotool mouseup 3
END
cat > "$data/run.sh" <<END
#!/bin/sh
"$program" --window 1280x720 --quiet --data-dir "$data/app" --script "$data/viewer.scenario" &
app=\$!
sh "$data/mouse.sh"
wait \$app
END
xvfb-run -a -s "-screen 0 1280x720x24" sh "$data/run.sh"
