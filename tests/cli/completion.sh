#!/usr/bin/env bash
# The bash completion of beta-reduction-cli: each case is a command line cut at the cursor,
# split into words as bash splits them ("=" is a word of its own by default), and the
# completions expected, in order.
#
#   completion.sh COMPLETION_FILE
set -u
source "$1" || exit 1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch terms.txt tests.txt other.txt
failures=0

# words... | expected: completes the last word
check() {
    local words=() expected=() seen=0 w
    for w in "$@"; do
        if [ "$w" = "|" ]; then
            seen=1
        elif [ "$seen" -eq 0 ]; then
            words+=("$w")
        else
            expected+=("$w")
        fi
    done
    COMP_WORDS=(beta-reduction-cli "${words[@]}")
    COMP_CWORD=${#words[@]}
    COMPREPLY=()
    _beta_reduction_cli 2>/dev/null
    local got
    got="$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)"
    local want
    want="$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)"
    if [ "$got" != "$want" ]; then
        echo "FAIL: beta-reduction-cli ${words[*]}: expected [$(echo $want)], got [$(echo $got)]"
        failures=$((failures + 1))
    fi
}

# The options.
check --fi "|" --file= --final
check --c "|" --color --color= --check=
check --j "|" --json
check --b "|" --batch
check -V "|" -V
check - "|" -s --steps= --final --batch -f --file= --check= --json --define= --color --color= --explain --tree -h --help -V --version --
check --e "|" --explain
check --d "|" --define=
check --t "|" --tree
# The values of --color, split at "=" or not.
check --color = "" "|" auto always never
check --color = al "|" always
check --col = n "|" never
check --color=a "|" --color=auto --color=always
# File names for --file and -f, whatever the form; none for a count or a TERM.
check -f te "|" terms.txt tests.txt
check --file = o "|" other.txt
check --fil te "|" terms.txt tests.txt
check --file=t "|" --file=terms.txt --file=tests.txt
# The derivations of --check: its value and every FILE after it.
check --check te "|" terms.txt tests.txt
check --check=o "|" --check=other.txt
check --json --check a.txt te "|" terms.txt tests.txt
# File names for --define too, abbreviated or not.
check --define te "|" terms.txt tests.txt
check --define = o "|" other.txt
check --def=t "|" --def=terms.txt --def=tests.txt
check --steps "" "|"
check -s "" "|"
check te "|"
# After "--" every word is a TERM.
check -- --f "|"
check --final --steps 3 -- - "|"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all completions as expected"
