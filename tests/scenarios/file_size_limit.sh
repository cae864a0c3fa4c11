#!/bin/sh
# Past the file-size limit a settings write fails as on a full disk: the app goes on with the
# value in memory and says so, where SIGXFSZ would have ended it; what was saved before stays.
# file_size_limit.sh PROGRAM DATADIR
set -e
rm -rf "$2"
mkdir -p "$2/data"
big=$(head -c 300000 /dev/zero | tr '\0' x)
{
  printf 'pref set "language" 1\n'
  printf 'pref set "notes" "%s"\n' "$big"
  printf 'expect pref "notes" "%s"\n' "$big"
  printf 'expect log "could not save '"'"'notes'"'"'"\n'
  printf 'frames 2\n'
} > "$2/first.scenario"
printf 'expect pref "language" 1\nexpect pref "notes" absent\n' > "$2/second.scenario"
# Blocks of 512 bytes or of 1024 bytes, by shell: either way far below the value's size.
(ulimit -f 100 && exec "$1" --headless --quiet --data-dir "$2/data" --script "$2/first.scenario")
"$1" --headless --quiet --data-dir "$2/data" --script "$2/second.scenario"
