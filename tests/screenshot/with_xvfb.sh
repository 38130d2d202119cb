#!/bin/sh
# Runs a command inside a virtual X server of its own: Xvfb chooses a free
# display itself (-displayfd), so any number of these run side by side. The
# server is stopped when the command ends; the command's exit status is kept.
# Arguments as env(1) takes them: NAME=VALUE settings, then the command.
set -u
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
pid=$!
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap 'stop; exit 1' INT TERM
tries=0
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$dir/log" >&2
    rm -rf "$dir"
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 300 ]; then
    echo "Xvfb gave no display in 30 s" >&2
    stop
    exit 1
  fi
  sleep 0.1
done
n=$(head -n 1 "$dir/display")
env DISPLAY=":$n" "$@"
status=$?
stop
exit "$status"
