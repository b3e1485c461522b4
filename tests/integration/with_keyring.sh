#!/bin/sh
# Runs the given command against a fresh, unlocked gnome-keyring. Meant to
# run inside dbus-run-session, so it never touches anyone's real keyring.
set -eu

home=$(mktemp -d)
daemon=""
cleanup() {
    # The daemon stays our child (no daemonizing), so it is reaped here
    # rather than left as a zombie under an init that may not reap.
    if [ -n "$daemon" ]; then
        kill "$daemon" 2>/dev/null || true
        wait "$daemon" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

export HOME="$home"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The password on stdin creates and unlocks the login keyring, which the
# default collection points to. (An empty one leaves no login keyring on
# current gnome-keyring, so a throw-away password stands in.)
printf 'throwaway' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$home/daemon.env" &
daemon=$!

tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "gnome-keyring-daemon did not come up" >&2
        exit 1
    fi
    sleep 0.1
done

# Older versions print the variables their clients need.
while IFS= read -r line; do
    case "$line" in *=*) export "$line" ;; esac
done <"$home/daemon.env"

"$@"
