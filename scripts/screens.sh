#!/usr/bin/env bash
# Takes every screenshot of docs/screens in English and Japanese under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
screen=(xvfb-run -a -s "-screen 0 1280x900x24")
cmake --build build --target quenlo_screens quenlo_screens_devices quenlo_screens_setup quenlo_ctlscreens \
    test_ui_stage_screens test_ui_run
for tool in quenlo_screens quenlo_screens_devices quenlo_screens_setup quenlo_ctlscreens; do
    for lang in en jp; do
        "${screen[@]}" "build/bin/$tool" "$lang" docs/screens
    done
done
# The stage screens take theirs from a capture test that the normal run leaves out.
"${screen[@]}" env QT_QPA_PLATFORM=xcb QUENLO_SCREENS_DIR=docs/screens \
    build/bin/test_ui_stage_screens --gtest_also_run_disabled_tests --gtest_filter='Screens.*'
"${screen[@]}" env QT_QPA_PLATFORM=xcb QUENLO_SCREENS_DIR=docs/screens \
    build/bin/test_ui_run --gtest_also_run_disabled_tests --gtest_filter='FrmDuringScreens.*'
"${screen[@]}" env QT_QPA_PLATFORM=xcb QUENLO_SCREENS_DIR=docs/screens \
    build/bin/test_ui_run --gtest_also_run_disabled_tests \
    --gtest_filter='FrmMeasuringStepScreens.*'
