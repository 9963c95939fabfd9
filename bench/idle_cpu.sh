#!/bin/sh
# Measures the CPU time the door uses while a caller sits idle at a prompt:
# starts it in a tmux terminal at the ANSI question, waits, and reads the
# process's time on the CPU (nanoseconds, from /proc/PID/schedstat).
#   bench/idle_cpu.sh [BINARY] [SECONDS]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$top/build/fizzwell}")
seconds=${2:-60}
dir=$(mktemp -d)
socket=$dir/tmux.sock
pid=""
# Closing the terminal hangs up on the door, which logs that and ends; wait
# for it before the directory goes.
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  tries=0
  while [ -n "$pid" ] && [ -e "/proc/$pid" ] && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  rm -rf "$dir"
}
trap cleanup EXIT

sh "$top/data/seed-play-dir.sh" "$top/data" "$dir"
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" "$binary fizzwell.cfg"
sleep 1
pid=$(tmux -S "$socket" display-message -p -t 0 '#{pane_pid}')
cpu_ns() { awk '{print $1}' "/proc/$pid/schedstat"; }
before=$(cpu_ns)
sleep "$seconds"
after=$(cpu_ns)
echo "idle for $seconds s at a prompt: $(( (after - before) / 1000 )) microseconds of CPU time"
