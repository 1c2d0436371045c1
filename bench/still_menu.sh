#!/usr/bin/env bash
# A still menu in a window (a virtual X screen): frames drawn and CPU time over 10 s, counted by
# the program itself (--stats), as the difference of a 13 s and a 3 s run (start-up left out);
# resident memory and threads of the still menu; the time from start to the window being shown.
# Goals: 0 frames and under 0.1 % CPU. Needs Xvfb and xdotool (started here if DISPLAY is unset).
# SOUND=off runs it with the sound switch off (nothing to play: the sound device should rest).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/shadowmatch}
renderer=${RENDERER:-auto}
scratch=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "still menu: no DISPLAY and no Xvfb; skipped"; exit 0; }
  for n in $(seq 70 99); do [ -e /tmp/.X11-unix/X$n ] || { disp=$n; break; }; done
  Xvfb ":$disp" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=":$disp"
  sleep 1
fi
sound=${SOUND:-on}
fresh_data() {  # a first start's data folder, with the sound switch as asked
  rm -rf "$scratch/data"
  [ "$sound" = off ] || return 0
  "$bin" --headless --assets assets --data-dir "$scratch/data" --frames 1 >/dev/null 2>&1
  python3 -c 'import sqlite3,sys; db=sqlite3.connect(sys.argv[1]); db.execute("INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?, 0, 0, NULL)", ("soundMode",)); db.commit()' \
    "$scratch/data/prefs.db"
}
run() {  # seconds -> stats file
  fresh_data
  SDL_AUDIODRIVER=dummy "$bin" --assets assets --data-dir "$scratch/data" --renderer "$renderer" --seconds "$1" \
    --stats "$scratch/stats$1.json" >/dev/null 2>"$scratch/log$1.txt"
}
field() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1" "$2"; }
frames=() cpu=()
for rep in 1 2 3; do
  run 3
  run 13
  frames+=($(( $(field "$scratch/stats13.json" framesDrawn) - $(field "$scratch/stats3.json" framesDrawn) )))
  cpu+=("$(python3 -c 'import sys; print(f"{(float(sys.argv[2]) - float(sys.argv[1])) / 10 * 100:.3f}")' \
    "$(field "$scratch/stats3.json" cpuSeconds)" "$(field "$scratch/stats13.json" cpuSeconds)")")
done
echo "still menu, sound $sound, 10 s in a window ($(grep -m1 'renderer:' "$scratch/log13.txt" | sed 's/^\[info\] //')):"
echo "  frames drawn: median $(printf '%s\n' "${frames[@]}" | sort -n | sed -n 2p) (goal 0)"
echo "  CPU: median $(printf '%s\n' "${cpu[@]}" | sort -g | sed -n 2p) % (goal < 0.1 %)"
echo "  peak RSS: $(( $(field "$scratch/stats13.json" peakRssKiB) / 1024 )) MiB"
# Threads of the still menu, and the time until its window is shown.
if command -v xdotool >/dev/null; then
  fresh_data
  start=$(date +%s.%N)
  SDL_AUDIODRIVER=dummy "$bin" --assets assets --data-dir "$scratch/data" --renderer "$renderer" --seconds 17 >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do sleep 0.002; done
  shown=$(date +%s.%N)
  sleep 3
  cpu_ns() { for t in /proc/$pid/task/*; do echo "$(cat "$t/comm") $(cut -d' ' -f1 "$t/schedstat")"; done; }
  before=$(cpu_ns)
  sleep 10
  after=$(cpu_ns)
  echo "  threads: $(awk '/^Threads/ {print $2}' /proc/$pid/status), start to window shown: $(python3 -c "print(f'{($shown - $start) * 1000:.0f}')") ms"
  echo "  CPU of each thread over 10 s of the still menu:" $(paste <(echo "$before") <(echo "$after") | awk '{printf "%s %.1f ms; ", $1, ($4 - $2) / 1e6}')
  wait "$pid" || true
fi
