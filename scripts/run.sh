#!/usr/bin/env bash
# Builds the program and starts it. Arguments go to the program ("/JP", "/B", a settings file).
set -euo pipefail
cd "$(dirname "$0")/.."
# The first run builds everything and shows its progress; later runs only check and start.
bash scripts/build.sh
exec build/bin/quenlo "$@"
