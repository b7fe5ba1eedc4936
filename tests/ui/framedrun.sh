#!/bin/sh
# Runs a command under a window manager on the X server of DISPLAY: the window manager
# (openbox) is started first, the command once it manages the screen, and the window
# manager is ended after it. The command's status is the script's.
#   tests/ui/framedrun.sh WINDOWMANAGER COMMAND [ARGUMENT...]
set -u
wm=$1
shift
ready=$(mktemp -d)
"$wm" --sm-disable --startup "touch $ready/up" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do
    [ -e "$ready/up" ] && break
    sleep 0.1
done
"$@"
status=$?
kill "$pid"
wait "$pid" 2>/dev/null
rm -rf "$ready"
exit "$status"
