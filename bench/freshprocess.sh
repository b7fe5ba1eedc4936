#!/bin/sh
# Fresh-process timings of beta-reduction-cli: the cost of new memory (page faults) shows
# here, not in beta-bench, whose cases repeat in one warm process.
#
#   bench/freshprocess.sh [BUILD_DIR [OTHER_CLI]]
#
# For each workload: hyperfine -N -w 3 -r 20 of --final to the normal form, then the
# one step on the numeral of count 10^6 applied to g, then fact5 with every step printed
# to /dev/null, then a batch of 200,000 short terms from a file and through a pipe; page
# faults and peak memory from /usr/bin/time. With OTHER_CLI (an older
# build, say) each case runs both in the same hyperfine invocation.
set -eu
build=${1:-build}
other=${2:-}
cli=$build/bin/beta-reduction-cli
feed=$build/bin/beta-feed
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

for w in fact5 fact6 deep10k deep100k pow2_10 mult100 numeral1e6g; do
    "$build/bin/beta-workload" "$w" > "$dir/$w.txt"
done
# A batch of exercises: 200,000 lines, four short terms in turn (a million lines out).
awk 'BEGIN { t[0] = "(λx.x)y"; t[1] = "((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x"
             t[2] = "λx.λy.x"; t[3] = "(λf.(f)f)λz.z"
             for (i = 0; i < 200000; i++) print t[i % 4] }' > "$dir/batch200k.txt"

# The medians of the last hyperfine call, in milliseconds (the shared machine makes means
# and spreads noisy).
medians() {
    grep -o '"median": [0-9.e+-]*' "$dir/last.json" | while read -r _ seconds; do
        awk -v s="$seconds" 'BEGIN { printf "  median %.1f ms\n", s * 1000 }'
    done
}

compare() {  # name, arguments of the cli (after the input file)
    name=$1; shift
    file=$dir/$name.txt
    if [ -n "$other" ]; then
        hyperfine -N -w 3 -r 20 --export-json "$dir/last.json" \
            -n "$name new" "$feed $file $cli $*" -n "$name other" "$feed $file $other $*"
    else
        hyperfine -N -w 3 -r 20 --export-json "$dir/last.json" -n "$name" "$feed $file $cli $*"
    fi
    medians
}

for w in fact5 fact6 deep10k deep100k pow2_10 mult100; do
    compare "$w" --final --steps 100000000
done
compare numeral1e6g --final --steps 1
compare batch200k --batch
# The same batch through a pipe, which the tool reads as it comes (a shell and cat included).
if [ -n "$other" ]; then
    hyperfine -w 3 -r 20 --export-json "$dir/last.json" \
        -n "batch200k piped new" "cat $dir/batch200k.txt | $cli --batch" \
        -n "batch200k piped other" "cat $dir/batch200k.txt | $other --batch"
else
    hyperfine -w 3 -r 20 --export-json "$dir/last.json" \
        -n "batch200k piped" "cat $dir/batch200k.txt | $cli --batch"
fi
medians
if [ -n "$other" ]; then
    hyperfine -N -w 3 -r 20 --output=null --export-json "$dir/last.json" \
        -n "fact5 every step new" "$feed $dir/fact5.txt $cli --steps 100000000" \
        -n "fact5 every step other" "$feed $dir/fact5.txt $other --steps 100000000"
else
    hyperfine -N -w 3 -r 20 --output=null --export-json "$dir/last.json" \
        -n "fact5 every step" "$feed $dir/fact5.txt $cli --steps 100000000"
fi
medians

for b in "$cli" $other; do
    echo "$b"
    /usr/bin/time -f "  numeral1e6g --final --steps 1: %M KB peak, %R page faults, %e s" \
        "$feed" "$dir/numeral1e6g.txt" "$b" --final --steps 1 > /dev/null
    /usr/bin/time -f "  deep100k --final: %M KB peak, %R page faults, %e s" \
        "$feed" "$dir/deep100k.txt" "$b" --final --steps 100000000 > /dev/null
done
