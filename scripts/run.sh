#!/usr/bin/env bash
# Builds the program and starts it. Arguments go to the program ("/JP", "/B", a settings file;
# a relative settings path counts from the folder this script is called from).
# Without a settings file it starts the simulated bench of examples/ and opens the example
# setup on it, so the program can be tried without hardware; with one, it opens that file on
# the real ports.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

# Only what is started is built: the program, its USB library and the simulated bench. The
# first run configures and builds those (a few minutes on two cores) and shows its progress;
# later runs only check and start.
bash "$repo/scripts/install-deps.sh"
if [ ! -f "$repo/build/build.ninja" ]; then
    cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$repo/build" --parallel "$(nproc)" --target quenlo wzusb simbench simgpib

settings_file=""
for arg in "$@"; do
    case "${arg^^}" in
        /JP|/B) ;;
        *) settings_file="$arg" ;;
    esac
done
if [ -n "$settings_file" ]; then
    exec "$repo/build/bin/quenlo" "$@"
fi

# The devices of examples/bench.wzs: two controllers (type codes 6 and 1) on serial ports 1
# and 2, a measuring instrument on port 3 and a shutter on port 4. The example names its
# instruction workbook relative to the repository, so it starts there.
cd "$repo"
fifo="$(mktemp -u)"
mkfifo "$fifo"
build/bin/simbench controller:1:6 controller:2:1 instrument:3 device:4 >"$fifo" &
bench_pid=$!
trap 'kill "$bench_pid" 2>/dev/null || true; rm -f "$fifo"' EXIT
exec 3<"$fifo"
while read -r line <&3; do
    case "$line" in
        QUENLO_COM*=*) export "${line?}" ;;
        READY) break ;;
    esac
done
echo "Simulated bench running (pid $bench_pid): QUENLO_COM1..4 point at its devices."
# GPIB without hardware: the simulated GPIB library with a meter at primary address 5 of
# board 0, for a GPIB instrument registered by hand (the example itself uses none).
export QUENLO_GPIB_LIBRARY="${QUENLO_GPIB_LIBRARY:-libsimgpib.so}"
export SIMGPIB_METERS="${SIMGPIB_METERS:-5}"
echo "Simulated GPIB library: meters at GPIB address(es) $SIMGPIB_METERS of board 0."
build/bin/quenlo "$@" examples/bench.wzs
