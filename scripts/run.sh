#!/usr/bin/env bash
# Builds the program and starts it. Arguments go to the program ("/JP", "/B", a settings file).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
exec build/bin/quenlo "$@"
