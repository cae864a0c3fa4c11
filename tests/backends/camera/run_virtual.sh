#!/bin/sh
# Runs a camera scenario headless on the virtual camera, with a data folder of its own:
# run_virtual.sh PROGRAM SCRIPT DATADIR
set -e
rm -rf "$3"
mkdir -p "$3"
exec "$1" --headless --camera virtual --data-dir "$3" --script "$2"
