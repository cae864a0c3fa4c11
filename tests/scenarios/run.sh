#!/bin/sh
# Runs one scenario script headless with a data folder of its own: run.sh PROGRAM SCRIPT DATADIR
set -e
rm -rf "$3"
mkdir -p "$3"
exec "$1" --headless --data-dir "$3" --script "$2"
