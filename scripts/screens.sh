#!/usr/bin/env bash
# Takes the screenshots of docs/screens in English and Japanese under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target quenlo_screens quenlo_screens_setup
for lang in en jp; do
    xvfb-run -a -s "-screen 0 1280x900x24" build/bin/quenlo_screens "$lang" docs/screens
    xvfb-run -a -s "-screen 0 1280x900x24" build/bin/quenlo_screens_setup "$lang" docs/screens
done
# The device registration tab and the device setup dialogs.
cmake --build build --target quenlo_screens_devices
for lang in en jp; do
    xvfb-run -a -s "-screen 0 1280x900x24" build/bin/quenlo_screens_devices "$lang" docs/screens
done
