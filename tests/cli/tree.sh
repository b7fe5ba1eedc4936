#!/bin/bash
# --tree on terms nested a million levels deep, through arguments and through function
# parts: every node has its line, the deepest lines name their level and stay short, and
# without the "# " lines the output is the transcript as without --tree.
#
#   tree.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

n=1000000
# the numeral n: λf, λx, then n applications of f down the arguments
python3 -c "print('λf.λx.' + '(f)' * $n + 'x')" >"$work/numeral"
# n levels through function parts: ((...((λy.y)x)x...)x
python3 -c "print('(' * $n + 'λy.y' + ')x' * $n)" >"$work/functions"

# check NAME LINES LAST...: the tree lines after the input line are LINES many, the last
# of them is LAST, no line is longer than 160 bytes, and the output less the tree lines is
# the output without --tree.
check() {
    local name=$1 lines=$2 last=$3
    "$program" --tree --steps 1 <"$work/$name" >"$work/$name.tree"
    "$program" --steps 1 <"$work/$name" >"$work/$name.plain"
    # the input line's tree: the "# " lines before the first step line
    local got
    got=$(awk 'NR > 1 && /^# / { n++ } NR > 1 && !/^# / { exit } END { print n }' "$work/$name.tree")
    [[ $got == "$lines" ]] || fail "$name: $got tree lines for the input line, expected $lines"
    got=$(awk 'NR > 1 && !/^# / { exit } { line = $0 } END { print line }' "$work/$name.tree")
    [[ $got == "$last" ]] || fail "$name: last tree line '$got', expected '$last'"
    got=$(awk '/^# / && length($0) > 160 { n++ } END { print n + 0 }' "$work/$name.tree")
    [[ $got == 0 ]] || fail "$name: $got tree lines longer than 160 bytes"
    grep -v '^# ' "$work/$name.tree" | cmp -s - "$work/$name.plain" ||
        fail "$name: the transcript differs from the one without --tree"
}

indent=$(printf '%80s' '')
# 2n + 3 nodes; the deepest is the x at level n + 2
check numeral $((2 * n + 3)) "# $indent[level $((n + 2))] x"
# 2n + 2 nodes: n applications, λy, y and n x's; the last x is the root's argument
check functions $((2 * n + 2)) "#   x"

# The redex a million levels down is named.
grep -q "^# $indent\[level $((n - 1))\] application, redex\$" "$work/functions.tree" ||
    fail "functions: the redex at level $n is not named"

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "all passed"
