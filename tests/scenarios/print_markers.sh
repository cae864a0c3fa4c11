#!/bin/sh
# "Print markers" with the documents folder pointed at a folder of this test, then the sheet it
# wrote read back with poppler: print_markers.sh PROGRAM SCENARIO_DIR DATADIR
set -e
program=$1 scripts=$2 data=$3
rm -rf "$data"
mkdir -p "$data/home/.config"
HOME=$data/home
XDG_CONFIG_HOME=$HOME/.config
export HOME XDG_CONFIG_HOME
printf 'XDG_DOCUMENTS_DIR="$HOME/Dokumen"\n' > "$XDG_CONFIG_HOME/user-dirs.dirs"
"$program" --headless --data-dir "$data/app" --script "$scripts/print_markers.scenario"
sheet="$HOME/Dokumen/EngineLab markers.pdf"
info=$(pdfinfo "$sheet")
echo "$info" | grep -q '^Title: *EngineLab markers$' || { echo "no title: $info"; exit 1; }
echo "$info" | grep -q '^Page size: .*(A4)' || { echo "not A4: $info"; exit 1; }
pages=$(echo "$info" | sed -n 's/^Pages: *//p')
[ "$pages" -ge 2 ] || { echo "only $pages pages"; exit 1; }
ls -a "$HOME/Dokumen" | grep -q partial && { echo "a partial file was left"; exit 1; }

# The documents folder cannot be made: a file stands where its parent should be.
: > "$HOME/Blocked"
printf 'XDG_DOCUMENTS_DIR="$HOME/Blocked/Dokumen"\n' > "$XDG_CONFIG_HOME/user-dirs.dirs"
"$program" --headless --data-dir "$data/app2" --script "$scripts/print_markers_fails.scenario"
echo "print markers: $pages pages"
