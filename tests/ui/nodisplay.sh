#!/bin/sh
# The installed window without a display: one line on standard error and status 1, from
# the program itself; --help and --version answer on standard output without one.
#   tests/ui/nodisplay.sh PROGRAM VERSION
set -u
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# run NAME STATUS STDOUT-FIRST-LINE STDERR-LINES STDERR-FIRST-LINE-PREFIX ENV-AND-ARGUMENTS...
# The program runs with the display variables unset but for those the case sets.
run() {
    name=$1 status=$2 out=$3 errlines=$4 err=$5
    shift 5
    # A window that did open would wait for its user: timeout ends it (status 124).
    timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
        >"$work/out" 2>"$work/err" </dev/null
    got=$?
    first=$(head -n 1 "$work/out")
    lines=$(wc -l <"$work/err")
    errfirst=$(head -n 1 "$work/err")
    case "$errfirst" in "$err"*) errok=1 ;; *) errok=0 ;; esac
    if [ "$got" -ne "$status" ] || [ "$first" != "$out" ] || [ "$lines" -ne "$errlines" ] ||
       [ "$errok" -ne 1 ]; then
        echo "FAILED: $name: status $got (expected $status)"
        echo "  standard output: $(head -c 300 "$work/out")"
        echo "  standard error ($lines lines): $(head -c 600 "$work/err")"
        failed=1
    fi
}

nodisplay="beta-reduction: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)"
run "no display" 1 "" 1 "$nodisplay" "$program"
run "no display, Qt's -platform option ignored" 1 "" 1 "$nodisplay" "$program" -platform offscreen
run "empty DISPLAY" 1 "" 1 "$nodisplay" DISPLAY= "$program"
run "--version" 0 "beta-reduction $version" 0 "" "$program" --version
run "--help" 0 "Usage: beta-reduction" 0 "" "$program" --help
run "--help among other arguments" 0 "Usage: beta-reduction" 0 "" "$program" x --help --version
run "--version, a display that does not answer" 0 "beta-reduction $version" 0 "" \
    DISPLAY=:65000 "$program" --version
run "a display that does not answer" 1 "" 1 "beta-reduction: cannot open the window: " \
    DISPLAY=:65000 "$program"
run "a Wayland display that does not answer" 1 "" 1 "beta-reduction: cannot open the window: " \
    WAYLAND_DISPLAY=nowhere-65000 QT_QPA_PLATFORM=wayland "$program"
exit "$failed"
