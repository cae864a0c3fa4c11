#!/bin/sh
# The content check on a copy of the shipped content made wrong in two ways a content author can
# slip into; it must fail and name the file each time: check_copy.sh PROGRAM ASSETS WORKDIR
set -e
program=$1 assets=$2 work=$3
expect_failure() {  # what, file to name
  if "$program" content check "$work/assets" > "$work/out.txt" 2>&1; then
    echo "the check passed on a copy with $1"; exit 1
  fi
  grep -q "^$2: " "$work/out.txt" || { echo "the check did not name $2 for $1:"; cat "$work/out.txt"; exit 1; }
}
fresh_copy() {
  rm -rf "$work"
  mkdir -p "$work"
  cp -r "$assets" "$work/assets"
}

# The viewer's first part is not the scanner's first part.
fresh_copy
sed -i '0,/"detail": "details\/piston.json"/s//"detail": "details\/crankshaft.json"/' "$work/assets/scenes/ExplodedViewer2.json"
expect_failure "part lists that disagree" "assets/scenes/ExplodedViewer2.json"

# The piston's own Malay title differs from its Detail's (the texts are its Detail's unless the
# part sets its own).
fresh_copy
sed -i '0,/"detail": "details\/piston.json",/s//"detail": "details\/piston.json", "language": [{"name": "Piston", "description": "Moves"}, {"name": "Omboh Enjin", "description": "Bergerak"}],/' "$work/assets/scenes/Scan v3.json"
expect_failure "a part whose texts differ from its Detail" "assets/scenes/Scan v3.json"
echo "the check fails on both copies, naming the file"
