#!/bin/sh
# Wrong command lines get one clear line and a non-zero exit: command_line.sh PROGRAM WORKDIR
program=$1 work=$2
rm -rf "$work"
mkdir -p "$work/shots"
: > "$work/empty.scenario"
printf '# only a comment\n' > "$work/comment.scenario"
printf 'frames 1\n' > "$work/one.scenario"
failures=0
# check EXIT MESSAGE ARGUMENTS...: the program exits with EXIT and says MESSAGE on one line
check() {
  want=$1 message=$2
  shift 2
  "$program" "$@" > "$work/out.txt" 2>&1
  got=$?
  if [ "$got" != "$want" ] || ! grep -qF -- "$message" "$work/out.txt"; then
    echo "FAILED: $* exited $got (wanted $want) without \"$message\":"
    cat "$work/out.txt"
    failures=$((failures + 1))
  fi
}
check 2 "$work: is a folder, not a scenario script" --quiet --data-dir "$work/data" --headless --script "$work"
check 2 "$work/none.scenario: cannot be read" --quiet --data-dir "$work/data" --headless --script "$work/none.scenario"
check 1 "no commands to run" --quiet --data-dir "$work/data" --headless --script "$work/empty.scenario"
check 1 "no commands to run" --quiet --data-dir "$work/data" --headless --script "$work/comment.scenario"
check 2 '"nan" is not a time in seconds' --quiet --data-dir "$work/data" --screenshot-at "nan:$work/shots/a.png"
check 2 '"inf" is not a time in seconds' --quiet --data-dir "$work/data" --screenshot-at "inf:$work/shots/a.png"
check 2 "the folder \"$work/missing\" does not exist" --quiet --data-dir "$work/data" --screenshot-at "0:$work/missing/a.png"
check 2 "\"$work/shots\" is a folder, not a file name" --quiet --data-dir "$work/data" --screenshot-at "0:$work/shots"
check 1 "no screenshot was written to $work/shots/h.png (asked for at 0 s; the headless backend draws nothing)" --quiet --data-dir "$work/data" \
  --headless --frames 2 --screenshot-at "0:$work/shots/h.png"
# Drawn off-screen: the first picture is written, the one after the run's end is missed.
SDL_VIDEODRIVER=offscreen check 1 "no screenshot was written to $work/shots/late.png (asked for at 100 s)" \
  --quiet --data-dir "$work/data" --frames 3 --screenshot-at "0:$work/shots/ok.png" --screenshot-at "100:$work/shots/late.png"
[ -s "$work/shots/ok.png" ] || { echo "FAILED: no off-screen screenshot written"; failures=$((failures + 1)); }
check 2 "it cannot be combined with --backend nosuch" --quiet --data-dir "$work/data" --headless --backend nosuch
check 1 'No backend named "nosuch"' --quiet --data-dir "$work/data" --backend nosuch --frames 1
check 2 "--out needs a file name" markers --out
check 2 "--out needs a file name" markers --out --png
check 0 "passed (1 commands)" --quiet --data-dir "$work/data" --headless --script "$work/one.scenario"
[ "$failures" = 0 ] && echo "every wrong command line was refused with its reason"
[ "$failures" = 0 ]
