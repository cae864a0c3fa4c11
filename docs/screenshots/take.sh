#!/bin/sh
# Takes the screenshots of docs/screenshots in a 1280x720 window under Xvfb, in English and in
# Malay: docs/screenshots/take.sh [PROGRAM] (from the repository's root; build/src/app/enginelab
# by default). Each run starts from a fresh data folder.
set -e
program=${1:-build/src/app/enginelab}
dir=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for lang in en ms; do
  for script in learn quizzes; do
    if [ "$lang" = ms ]; then
      printf 'pref set language 1\n' > "$work/$script.scenario"
      answer='Omboh bergerak ke bawah dari TMA ke TMB.\\nInjap masukan terbuka dan campuran udara dan bahan api masuk; injap ekzos tertutup.'
    else
      : > "$work/$script.scenario"
      answer='The piston moves down from TDC to BDC.\\nThe intake valve is open and the air-fuel mixture is drawn in; the exhaust valve is closed.'
    fi
    sed -e "s/LANG/$lang/g" -e "s|TEXT1|$answer|" "$dir/$script.scenario" >> "$work/$script.scenario"
    rm -rf "$work/data"
    xvfb-run -a -s "-screen 0 1280x720x24" "$program" --window 1280x720 --quiet --data-dir "$work/data" \
      --script "$work/$script.scenario"
  done
done
