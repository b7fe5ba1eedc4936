#!/usr/bin/env bash
# beta-reduction-cli under low address-space limits (ulimit -v). At every limit a run either
# gives the whole transcript of a run without a limit, or exits 4 with one "out of memory"
# line on standard error and, on standard output, whole lines of that transcript. Across the
# limits the failure lands in the reader, in a step and in the output. A batch goes on to
# its next line after a failure, and a failed write stops the work before memory runs out.
#
#   outofmemory.sh PROGRAM
set -u
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The reader: (λx.x) applied to a numeral of 500,000; nearly all the memory is the tree.
{ printf '(λx.x)λf.λx.'; yes '(f)' | head -n 500000 | tr -d '\n'; printf 'x\n'; } >"$work/reader.in"
# A step: the term grows by a few nodes a step, to about 140 MB in 100,000 steps; --final
# writes no step line before the end.
printf '(λx.(x)(x)x)λx.(x)(x)x\n' >"$work/step.in"
# The output: a small tree with a name of 8,000,000 bytes, copied twice by the step, so
# that the printed line takes most of the memory.
{ printf '(λx.(x)x)y'; head -c 8000000 /dev/zero | tr '\0' '0'; printf '1\n'; } >"$work/output.in"

# name, expected message, limits in megabytes, arguments: runs without a limit, then at
# each limit.
scan() {
    local name="$1" expected="$2" levels="$3"
    shift 3
    local full="$work/$name.full" out="$work/$name.out" err="$work/$name.err"
    "$cli" "$@" <"$work/$name.in" >"$full" 2>"$err"
    local fullrc=$?
    [ -s "$err" ] && fail "$name: a run without a limit wrote to standard error"
    local seen=""
    for mb in $levels; do
        # a limit below what the program needs to start at all (a dynamic build) says nothing
        (ulimit -v $((mb * 1024)) && exec "$cli" --help) >/dev/null 2>&1 || continue
        (ulimit -v $((mb * 1024)) && exec "$cli" "$@") <"$work/$name.in" >"$out" 2>"$err"
        local rc=$?
        if [ "$rc" -eq "$fullrc" ]; then
            cmp -s "$out" "$full" || fail "$name at $mb MB: exit $rc with another transcript"
            [ -s "$err" ] && fail "$name at $mb MB: exit $rc with a message"
        elif [ "$rc" -eq 4 ]; then
            local message
            message="$(cat "$err")"
            [ "$(wc -l <"$err")" -eq 1 ] || fail "$name at $mb MB: not one line on standard error: $message"
            case "$message" in
            "beta-reduction-cli: out of memory "*) seen="$seen${message#beta-reduction-cli: out of memory };" ;;
            *) fail "$name at $mb MB: message '$message'" ;;
            esac
            local size
            size="$(wc -c <"$out")"
            cmp -s -n "$size" "$out" "$full" || fail "$name at $mb MB: output is not the transcript's beginning"
            if [ "$size" -gt 0 ] && [ -n "$(tail -c 1 "$out" | tr -d '\n')" ]; then
                fail "$name at $mb MB: output ends inside a line"
            fi
        else
            fail "$name at $mb MB: exit $rc ($(head -c 200 "$err"))"
        fi
    done
    echo "$name: ${seen:-no failure}"
    case "$seen" in
    *"$expected;"*) ;;
    *) fail "$name: no limit gave 'out of memory $expected'" ;;
    esac
}

scan reader "reading the term" "16 32 64 128 256" --steps 1
scan step "stepping the term" "16 48 96 192" --final --steps 100000
scan output "writing the transcript" "$(seq 16 8 160)" --steps 1

# A batch gives up the term that ran out and goes on with the next line.
cat "$work/reader.in" >"$work/batch.in"
printf '(λx.x)y\n' >>"$work/batch.in"
(ulimit -v $((32 * 1024)) && exec "$cli" --batch) <"$work/batch.in" >"$work/batch.out" 2>"$work/batch.err"
rc=$?
[ "$rc" -eq 4 ] || fail "batch: exit $rc"
[ "$(cat "$work/batch.err")" = "beta-reduction-cli: out of memory reading the term" ] ||
    fail "batch: message '$(cat "$work/batch.err")'"
printf '\n(λx.x)y\n->  y\nNORMAL FORM\n\n' | cmp -s - "$work/batch.out" || fail "batch: transcript"

# Standard output on /dev/full: the tool stops at the first write, the input line, instead
# of stepping on until memory runs out (which would end with exit 4 and its message).
for final in --final ""; do
    (ulimit -v $((128 * 1024)) && exec "$cli" $final --steps 100000000 '(λx.(x)(x)x)λx.(x)(x)x') \
        >/dev/full 2>"$work/full.err"
    rc=$?
    [ "$rc" -eq 74 ] || fail "/dev/full $final: exit $rc"
    message="beta-reduction-cli: cannot write the transcript to standard output"
    [ "$(cat "$work/full.err")" = "$message: No space left on device" ] ||
        fail "/dev/full $final: message '$(cat "$work/full.err")'"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all cases passed"
