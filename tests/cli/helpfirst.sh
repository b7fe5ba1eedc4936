#!/bin/sh
# --help and --version answer whatever follows them: each command line below writes what
# --help (or --version) alone writes, nothing on standard error, and exits 0.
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
help|--help x y
help|x --help y
help|--help --bogus
help|--help -s abc
help|--help --steps
help|--help --batch x
help|--help -f
help|--help -- a b
help|-V --batch -h x
version|--version x y
version|-V --color=sometimes
CASES
exit "$failed"
