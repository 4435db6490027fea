#!/bin/sh
# wine.sh start|stop WINESERVER WINE: starts and stops the wine that the tests run the
# programs under, in the prefix WINEPREFIX (inside the build tree).
#
# The first wine process starts wine's background services, which inherit its standard output
# and error and hold them open; and without a persistent server, each program would wait for
# the server's linger on its way out. So before the tests a persistent server is started and
# one boot brings up the services, their output going to a log of their own; after the tests
# the server is stopped, and the services with it.
set -eu
what=$1 wineserver=$2 wine=$3
case $what in
start)
    mkdir -p "$WINEPREFIX"
    # Status 2: a server is running in this prefix already (left by a run that was stopped).
    status=0
    "$wineserver" -p </dev/null >"$WINEPREFIX/server.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
        cat "$WINEPREFIX/server.log"
        echo "wine.sh: wineserver failed with status $status"
        exit 1
    fi
    if ! "$wine" wineboot </dev/null >"$WINEPREFIX/boot.log" 2>&1; then
        cat "$WINEPREFIX/boot.log"
        echo "wine.sh: wineboot failed"
        exit 1
    fi
    echo "wine is up in $WINEPREFIX"
    ;;
stop)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    echo "wine is stopped"
    ;;
*)
    echo "usage: wine.sh start|stop WINESERVER WINE" >&2
    exit 2
    ;;
esac
