#!/bin/sh
# A key stored in one run of the app is read in the next: two_runs.sh PROGRAM DATADIR
set -e
rm -rf "$2"
mkdir -p "$2"
first=$(mktemp) second=$(mktemp)
trap 'rm -f "$first" "$second"' EXIT
printf 'pref set "language" 1\npref set "student" "Siti Aminah"\nframes 1\n' > "$first"
printf 'expect pref "language" 1\nexpect pref "student" "Siti Aminah"\nexpect pref "chosenPart" absent\n' > "$second"
"$1" --headless --quiet --data-dir "$2" --script "$first"
"$1" --headless --quiet --data-dir "$2" --script "$second"
