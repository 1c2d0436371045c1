#!/usr/bin/env bash
# Headless autoplay speed: frames per second of a scripted run without a screenshot (nothing is
# painted), median of five runs of 12,000 frames. Goal: at least 2,000 frames a second.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/shadowmatch}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rates=()
for run in 1 2 3 4 5; do
  SDL_AUDIODRIVER=dummy "$bin" --headless --autoplay --seed "$run" --frames 12000 --assets assets \
    --data-dir "$scratch/data$run" --stats "$scratch/stats$run.json" >/dev/null 2>&1
  rates+=("$(python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); print(round(s["frames"]/s["wallSeconds"]))' "$scratch/stats$run.json")")
done
median=$(printf '%s\n' "${rates[@]}" | sort -n | sed -n 3p)
echo "headless autoplay: median ${median} frames/s (runs: ${rates[*]}; goal >= 2000)"
