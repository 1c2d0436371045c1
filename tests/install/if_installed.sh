#!/usr/bin/env bash
# Runs the command if its program is installed; otherwise the test is skipped (exit 77).
set -euo pipefail
if ! command -v "$1" >/dev/null 2>&1; then
  echo "skipped: $1 is not installed (scripts/setup installs it)"
  exit 77
fi
exec "$@"
