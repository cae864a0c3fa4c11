#!/bin/sh
# Runs a scenario round many times over in one app, headless, with a data folder of its own:
# home_soak.sh PROGRAM ROUND TIMES DATADIR. A fault that builds up (a listener left behind, a
# freed shell still called) shows within the rounds; an ASan build reports it where it happens.
set -e
rm -rf "$4"
mkdir -p "$4"
script="$4/soak.scenario"
i=0
while [ "$i" -lt "$3" ]; do
  cat "$2" >> "$script"
  i=$((i + 1))
done
exec "$1" --headless --quiet --data-dir "$4" --script "$script"
