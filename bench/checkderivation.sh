#!/bin/sh
# Checking factorial 5's derivation (26,898 step lines) against producing it, side by side.
#
#   bench/checkderivation.sh [BUILD_DIR [RUNS]]
#
# With hyperfine: one invocation of both commands. Without it: RUNS runs of each, taken in
# turn so that both see the same load, and the medians of their wall-clock times.
set -eu
build=${1:-build}
runs=${2:-7}
cli=$build/bin/beta-reduction-cli
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$build/bin/beta-workload" fact5 > "$dir/fact5.txt"
"$cli" --steps 100000 -f "$dir/fact5.txt" > "$dir/fact5.deriv"
"$cli" --check "$dir/fact5.deriv"
uptime
produce="$cli --steps 100000 -f $dir/fact5.txt"
check="$cli --check $dir/fact5.deriv"
if command -v hyperfine > /dev/null; then
    hyperfine -N -w 1 -r "$runs" "$produce" "$check"
    exit 0
fi
now() { date +%s%N; }
i=0
while [ "$i" -lt "$runs" ]; do
    a=$(now); $produce > /dev/null; b=$(now); $check > /dev/null; c=$(now)
    echo "$(( (b - a) / 1000000 )) $(( (c - b) / 1000000 ))"
    i=$((i + 1))
done > "$dir/times"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "producing: $(cut -d' ' -f1 "$dir/times" | median) ms (median of $runs)"
echo "checking:  $(cut -d' ' -f2 "$dir/times" | median) ms (median of $runs)"
uptime
