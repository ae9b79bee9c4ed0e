#!/usr/bin/env bash
# The command line's start-up: a refused command line (it prints the error
# and the usage and ends), against a small C program that prints the same
# text linked dynamically (x_dynamic_c, the goal: the program shares the C
# library the same way) and statically (x_static_c), and against /bin/true.
# Rounds of hyperfine alternate the programs; the figure is the median over
# the rounds of the ratio of their median times. Needs hyperfine (a Debian
# package).
# Usage: bench/cli_startup.sh [BUILD_DIR [ROUNDS]]   (BUILD_DIR: build/native)
# On a busy machine pin it for steady figures: taskset -c N nice -n -15 bench/cli_startup.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/native}" && pwd)
rounds=${2:-7}
command -v hyperfine > /dev/null || { echo "hyperfine is missing: apt-get install hyperfine"; exit 1; }
command -v jq > /dev/null || { echo "jq is missing: apt-get install jq"; exit 1; }
program="$build/vorlix"
[ -x "$program" ] || { echo "no $program: build the native preset first"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C
# Refused before anything else happens: nothing is read, sent or logged.
arguments="-t 61234567 -m none.txt -ph 127.0.0.1 -pp 9"
"$program" $arguments > expected.txt
# The C program prints what the program printed, whatever its words are.
{
  printf '#include <stdio.h>\nint main(void) {\n  fputs("'
  od -An -v -to1 expected.txt | tr -s ' ' '\n' | sed '/^$/d; s/^/\\/' | tr -d '\n'
  printf '", stdout);\n  return 2;\n}\n'
} > floor.c
cc -O2 -o floor_dynamic floor.c && cc -O2 -static -o floor_static floor.c || exit 1
for floor in floor_dynamic floor_static; do
  ./$floor > actual.txt
  cmp -s expected.txt actual.txt || { echo "the C program does not print what vorlix prints"; exit 1; }
done

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for round in $(seq "$rounds"); do
  hyperfine -N -i --warmup 20 --runs 300 --export-json "round.json" \
    "$program $arguments" "./floor_dynamic" "./floor_static" "/bin/true" > /dev/null 2>&1 || exit 1
  jq -r '.results | map(.median) | "\(.[0] / .[1]) \(.[0] / .[2]) \(.[0] / .[3]) \(.[0] * 1000) \(.[1] * 1000) \(.[2] * 1000)"' \
    round.json >> ratios.txt
done
column() { cut -d' ' -f"$1" ratios.txt | median; }
printf 'cli_startup  vorlix_ms=%.3f dynamic_c_ms=%.3f static_c_ms=%.3f x_dynamic_c=%.3f x_static_c=%.3f x_true=%.3f  (%d rounds)\n' \
  "$(column 4)" "$(column 5)" "$(column 6)" "$(column 1)" "$(column 2)" "$(column 3)" "$rounds"
