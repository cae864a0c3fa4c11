#!/bin/sh
# Both directions with the .NET peer: files our `enginelab scores` writes are read by .NET's
# binary formatter as List<HighScore>, and files .NET writes are read by ours, for lists of
# 0, 3, 5 and 9 results (capacities 0, 4, 8 and 16) with names in several scripts and a null
# name.   run_peer.sh PROGRAM WORKDIR
set -eu
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work"
mcs -target:library -out:EngineLab.Game.dll "$here/HighScore.cs" >/dev/null
mcs -r:EngineLab.Game.dll -out:peer.exe "$here/Peer.cs" >/dev/null

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The results of each case, as NAME<TAB>SCORE<TAB>TIME; \N is a null name (.NET side only).
cat > case0.tsv <<'T'
T
printf 'Ali\t5000\t12.5\nZo\303\253 \360\237\232\227\t3\t1.25\nSiti\t45000\t83.456\n' > case3.tsv
printf 'Wei \346\235\216\t44500\t299.25\nAmir\t0\t0\nPriya\t120000\t3723.04\n\330\263\331\204\330\247\331\205\t7\t0.5\n\320\220\320\275\320\275\320\260\t9\t60\n' > case5.tsv
printf 'a\t1\t1\nb\t2\t2\nc\t3\t3\nd\t4\t4\ne\t5\t5\nf\t6\t6\ng\t7\t7\nh\t8\t8\ni\t9\t9\n' > case9.tsv

for n in 0 3 5 9; do
  case $n in 0) cap=0 ;; 3) cap=4 ;; 5) cap=8 ;; 9) cap=16 ;; esac
  # Ours writes, .NET reads.
  rm -f ours$n.dat
  "$program" scores ours$n.dat --reset 2>/dev/null
  while IFS="$(printf '\t')" read -r name score time; do
    "$program" scores ours$n.dat --add "$name" "$score" "$time"
  done < case$n.tsv
  { echo "count $n capacity $cap"; cat case$n.tsv; } > expected$n.txt
  mono peer.exe read ours$n.dat > dotnet$n.txt || fail ".NET could not read our file of $n results"
  cmp -s expected$n.txt dotnet$n.txt || { diff expected$n.txt dotnet$n.txt >&2; fail ".NET read our file of $n results differently"; }

  # .NET writes, ours reads.
  mono peer.exe write theirs$n.dat < case$n.tsv
  "$program" scores theirs$n.dat > ours$n.txt || fail "we could not read .NET's file of $n results"
  cmp -s case$n.tsv ours$n.txt || { diff case$n.tsv ours$n.txt >&2; fail "we read .NET's file of $n results differently"; }
done

# A null name written by .NET is an empty field for us; one more result added by us to .NET's
# file is read back by .NET after the others.
printf '\\N\t7\t2.5\n' | mono peer.exe write mixed.dat
"$program" scores mixed.dat --add "Bea" 10 1.5
[ "$("$program" scores mixed.dat)" = "$(printf '\t7\t2.5\nBea\t10\t1.5')" ] || fail "a null name read wrongly"
[ "$(mono peer.exe read mixed.dat)" = "$(printf 'count 2 capacity 4\n\\N\t7\t2.5\nBea\t10\t1.5')" ] || fail ".NET read the mixed file wrongly"
echo passed
