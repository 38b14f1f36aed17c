# shellcheck shell=bash
# Sourced by scripts/run and scripts/test: a private runtime folder for Qt and an Xvfb server for
# a machine without a display, both removed when the sourcing script exits.

vyr_runtime_dir=
vyr_xvfb_pid=
vyr_display_cleanup() {
  if [ -n "$vyr_xvfb_pid" ]; then kill "$vyr_xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$vyr_runtime_dir" ]; then rm -rf "$vyr_runtime_dir"; fi
}
trap vyr_display_cleanup EXIT

vyr_has_display() {
  [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

# Qt wants a private runtime folder; root sessions and CI often have none.
vyr_ensure_runtime_dir() {
  [ -n "${XDG_RUNTIME_DIR:-}" ] && return 0
  vyr_runtime_dir=$(mktemp -d)
  chmod 700 "$vyr_runtime_dir"
  export XDG_RUNTIME_DIR=$vyr_runtime_dir
}

# Starts Xvfb on a free display number, which it reports through a pipe once it accepts
# clients, and exports DISPLAY for it.
vyr_start_xvfb() {
  local fifo display
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  vyr_xvfb_pid=$!
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
}
