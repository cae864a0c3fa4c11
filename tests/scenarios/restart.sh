#!/bin/sh
# Two runs of the program on one data folder, one script each, as across a restart of the app:
# restart.sh PROGRAM DATADIR FIRST.scenario SECOND.scenario
set -e
rm -rf "$2"
mkdir -p "$2"
"$1" --headless --quiet --data-dir "$2" --script "$3"
"$1" --headless --quiet --data-dir "$2" --script "$4"
