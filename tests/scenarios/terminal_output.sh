#!/bin/sh
# What a learner sees in the terminal: warnings and errors only (info lines with --verbose), no
# rich-text tags, the whole log in the data folder, and a --help that starts with the learner's
# options while the scenario language has a help of its own. terminal_output.sh PROGRAM WORKDIR
program=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAILED: $1"
  [ -n "$2" ] && cat "$2"
  failures=$((failures + 1))
}
# A run that logs info lines with markup (a picture lost) and an error (a missing scene).
cat > "$work/scan.scenario" <<'SCRIPT'
scene "Scan v3"
wait 0.5
trackable "PictureTargets/Target01 Piston" TRACKED
wait 0.2
trackable "PictureTargets/Target01 Piston" NO_POSE
wait 0.2
expect log "Image Target <color=yellow><b>"
call ShellCanvas/Shell Anchor.AnimateSplashOut "Nowhere"
SCRIPT
"$program" --headless --data-dir "$work/quiet" --script "$work/scan.scenario" > "$work/out.txt" 2> "$work/err.txt"
grep -q "^\[info\]" "$work/err.txt" && fail "info lines echoed without --verbose" "$work/err.txt"
grep -q "<color\|<b>" "$work/err.txt" && fail "rich-text tags on the terminal" "$work/err.txt"
grep -q "^\[error\] Scene \"Nowhere\" cannot be loaded" "$work/err.txt" || fail "the error was not echoed" "$work/err.txt"
log="$work/quiet/enginelab.log"
[ -f "$log" ] || fail "no log file in the data folder"
grep -q "^\[info\] Image Target Piston lost\." "$log" || fail "the log file lacks the info lines, plain" "$log"
grep -q "<color" "$log" && fail "rich-text tags in the log file" "$log"

"$program" --headless --verbose --data-dir "$work/verbose" --script "$work/scan.scenario" > "$work/out.txt" 2> "$work/err.txt"
grep -q "^\[info\] Image Target Piston lost\.$\|^\[info\] Image Target Piston lost\. (" "$work/err.txt" ||
  fail "--verbose does not echo the info lines, plain" "$work/err.txt"

# --language is stored for this start and the next.
printf 'expect pref language 1\nexpect text ShellCanvas/Menu/Scan/Label "Imbas"\n' > "$work/lang.scenario"
"$program" --headless --quiet --language ms --data-dir "$work/lang" --script "$work/lang.scenario" > "$work/out.txt" 2>&1 ||
  fail "--language ms" "$work/out.txt"

# --help: the learner's options come before the developers', the commands one line each, and
# the scenario commands only under --help-scenarios.
"$program" --help > "$work/help.txt"
first_dev=$(grep -n "For developers" "$work/help.txt" | cut -d: -f1)
for option in --window --fullscreen --camera --language; do
  at=$(grep -n -- "^  $option" "$work/help.txt" | head -n 1 | cut -d: -f1)
  if [ -z "$at" ] || [ -z "$first_dev" ] || [ "$at" -gt "$first_dev" ]; then
    fail "$option is not among the learner's options" "$work/help.txt"
  fi
done
for command in markers pictures content narration; do
  [ "$(grep -c "^  $command  " "$work/help.txt")" = 1 ] || fail "command $command not on one line" "$work/help.txt"
done
grep -q "expect log" "$work/help.txt" && fail "scenario commands in --help" "$work/help.txt"
"$program" --help-scenarios > "$work/scenarios.txt"
grep -q "expect log" "$work/scenarios.txt" || fail "--help-scenarios lacks the scenario commands" "$work/scenarios.txt"

[ "$failures" = 0 ] && echo "the terminal shows what a learner needs"
[ "$failures" = 0 ]
