#!/bin/sh
# --help and --version answer, whatever else is given, in any order: a TERM, --batch,
# --file, other options. Only a usage error counts before them (usage.golden, version.golden).
# Each command line below writes what --help (or --version) alone writes, nothing on
# standard error, and exits 0.
#   tests/cli/helpfirst.sh PROGRAM
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" --help >"$work/help" || exit 1
"$cli" --version >"$work/version" || exit 1
failed=0
while IFS='|' read -r answer args; do
    [ -z "$answer" ] && continue
    # shellcheck disable=SC2086  # the arguments split at blanks, as written
    "$cli" $args >"$work/out" 2>"$work/err" </dev/null
    status=$?
    if [ "$status" -ne 0 ] || ! cmp -s "$work/out" "$work/$answer" || [ -s "$work/err" ]; then
        echo "FAILED: beta-reduction-cli $args: status $status, expected the $answer and 0"
        head -n 3 "$work/err"
        failed=1
    fi
done <<'CASES'
help|--help x
help|-h x
help|x --help
help|--help --batch x
help|--help -f nofile x
help|--steps 3 --final --help (λx.x)y
help|--help -- x
help|--help --color=never -- -x
help|-V --batch -h x
version|--version x
version|x -V --file nofile
CASES
exit "$failed"
