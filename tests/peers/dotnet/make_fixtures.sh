#!/bin/sh
# Writes the committed fixtures of fixtures/ with the .NET peer under mono (mono-mcs and
# mono-runtime): high-score files as the binary formatter writes them, and the frame-time label
# and game clock as .NET formats a table of numbers. Run it by hand when a fixture is added;
# the tests read the committed files and need no mono.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"
mcs -target:library -out:EngineLab.Game.dll "$here/HighScore.cs"
mcs -r:EngineLab.Game.dll -out:peer.exe "$here/Peer.cs"
# The same types in a library of another name, as another program might ship them.
mkdir other
mcs -target:library -out:other/SchoolScores.dll "$here/HighScore.cs"
mcs -r:other/SchoolScores.dll -out:other/peer.exe "$here/Peer.cs"

write() { mono peer.exe write "$out/$1"; }
printf '' | write empty.dat
printf 'Ali\t5000\t12.5\nZo\303\253 \360\237\232\227\t3\t1.25\n\\N\t7\t83.456\n' | write three.dat
printf 'Siti Nurhaliza\t45000\t301.5\nWei \346\235\216\t44500\t299.25\nAmir\t0\t0\nPriya\t120000\t3723.04\nTab\\tName\t1\t0.5\n' | write five.dat
printf 'a\t1\t1\nb\t2\t2\nc\t3\t3\nd\t4\t4\ne\t5\t5\nf\t6\t6\ng\t7\t7\nh\t8\t8\ni\t9\t9\n' | write nine.dat
# Equal names as one string the records share; null entries inside the count; a run of more
# than 255 nulls (a list made with room for 300).
printf 'capacity 300\nAli\t10\t1\nnull\nAli\t20\t2\nBea\t30\t3\nnull\nBea\t40\t4\n' | write shared_and_nulls.dat
printf 'Ali\t5000\t12.5\nBea\t4000\t20\n' | mono other/peer.exe write "$out/other_library.dat"

python3 - "$work/numbers.txt" <<'PY'
import random, struct, sys
vals = [0.0, 16.666666, 0.25, 0.15, 0.35, 2.5, 3.5, 16.65, 16.75, 0.05, 59.5, 60.5, 1e10, -0.25,
        123456.25, 1234567.5, 2345678.5, 12345.125, -0.04, -0.0, 0.45, 1.45, 16777216.0, 3.4028235e38,
        1e-10, 1.4e-45, 999999.94, 0.95, 9.95, 99.95, float('nan'), float('inf'), float('-inf'),
        83.456, 3723.04, 0.5, 65.42, 86399.99, 86400.0, 90061.5, 0.005, 0.0049, 0.0005, 0.0015,
        1e9, 9.2e11, 1e12, -1.5, -83.456, 75.5, 20.0, 50.0, 1000.0 / 60, 60.0, 59.94, 1e-3]
rnd = random.Random(11)
for _ in range(150):
    vals.append(rnd.uniform(0, 200))
for _ in range(50):
    vals.append(rnd.uniform(0, 100000))
with open(sys.argv[1], 'w') as f:
    for v in vals:
        f.write('%08X\n' % struct.unpack('<I', struct.pack('<f', v))[0])
PY
mono peer.exe numbers < numbers.txt > "$out/numbers.tsv"
ls -l "$out"
