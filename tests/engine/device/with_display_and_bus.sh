#!/usr/bin/env bash
# Runs a command with a virtual X server and a session bus of its own: Xvfb picks a free
# display itself (-displayfd), so parallel test runs never race for one, and dbus-run-session
# gives the command a private bus. Whatever is missing is left out, and the command's tests
# then skip and say why.
set -uo pipefail

run_on_bus() {
  if command -v dbus-run-session >/dev/null 2>&1; then
    dbus-run-session -- "$@"
  else
    "$@"
  fi
}

if ! command -v Xvfb >/dev/null 2>&1; then
  env -u DISPLAY -u WAYLAND_DISPLAY bash -c "$(declare -f run_on_bus); run_on_bus \"\$@\"" _ "$@"
  exit $?
fi

displayFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayFile" 2>/dev/null &
server=$!
for _ in $(seq 1 200); do
  [ -s "$displayFile" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display=$(tr -d '[:space:]' <"$displayFile")
rm -f "$displayFile"
if [ -z "$display" ]; then
  echo "with_display_and_bus: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" run_on_bus "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
