#!/usr/bin/env bash
# Takes the controller settings screenshots of docs/screens in English and Japanese under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target quenlo_ctlscreens
for lang in en jp; do
    xvfb-run -a -s "-screen 0 1280x900x24" build/bin/quenlo_ctlscreens "$lang" docs/screens
done
