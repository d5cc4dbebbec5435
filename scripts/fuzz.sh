#!/usr/bin/env bash
# Builds the fuzz targets of the workbook readers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]   (targets: xls xlsx)
# Each target starts from the seeds and reproducers under tests/fuzz/; what it learns stays in
# build-fuzz/corpus/. A finding stops the run with status 1 and is left in build-fuzz/findings/:
# copy it to tests/fuzz/reproducers/<target>/ with a test, and mend the reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(xls xlsx)

# The compiler and its fuzzing runtime are needed here only, not by the normal build.
missing=()
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update
    $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUENLO_BUILD_TESTS=OFF -DQUENLO_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t
    mkdir -p "$corpus" build-fuzz/findings
    seeds=(tests/fuzz/seeds/$t)
    [ -d tests/fuzz/reproducers/$t ] && seeds+=(tests/fuzz/reproducers/$t)
    echo "== fuzz_$t for ${seconds} s"
    QT_QPA_PLATFORM=offscreen build-fuzz/bin/fuzz_$t \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
        -dict=tests/fuzz/$t.dict -artifact_prefix=build-fuzz/findings/$t- \
        "$corpus" "${seeds[@]}"
done
