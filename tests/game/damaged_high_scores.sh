#!/bin/sh
# A damaged high-score file in the game: the table starts empty, the file is kept aside next to
# it with its bytes intact and one warning, and the new result is saved in a new file; the
# scores command refuses the damaged copy with one line and leaves it as it is.
#   damaged_high_scores.sh PROGRAM WORKDIR
set -eu
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# The first 60 bytes of a real file: cut inside the list's record.
head -c 60 "$(dirname "$0")/../peers/dotnet/fixtures/five.dat" > "$work/data/highscores.dat"
cp "$work/data/highscores.dat" "$work/original.dat"
cat > "$work/game.scenario" <<'S'
scene Game
wait 0.5
call GameCanvas/TutorialPanel Panel_Tutorial.Close
wait 0.5
call Game GameManager.GameComplete
wait 12
type GameCanvas/GameOver/Container/NameField "Bea"
click GameCanvas/GameOver/Container/SubmitButton
expect highscores 1
S
"$program" --headless --data-dir "$work/data" --script "$work/game.scenario" > "$work/out.txt" 2>&1 || {
  cat "$work/out.txt" >&2
  fail "the game did not save its result beside a damaged file"
}
set -- "$work"/data/highscores.dat.damaged-*
[ $# -eq 1 ] && [ -f "$1" ] || fail "the damaged file was not kept aside (found: $*)"
cmp -s "$1" "$work/original.dat" || fail "the kept file's bytes changed"
[ "$(grep -c "not a high-score table" "$work/out.txt")" -eq 1 ] || fail "not one warning about the damaged file"
[ "$("$program" scores "$work/data/highscores.dat" | cut -f1,2)" = "$(printf 'Bea\t0')" ] || fail "the new file does not hold the result"
if "$program" scores "$1" > "$work/listed.txt" 2> "$work/error.txt"; then fail "the scores command read a damaged file"; fi
[ "$(wc -l < "$work/error.txt")" -eq 1 ] || fail "not one line on stderr for a damaged file"
cmp -s "$1" "$work/original.dat" || fail "the scores command changed the damaged file"
echo passed
