#!/usr/bin/env bash
# A job's whole run against the bare program of the same print, in one run on one machine:
# 10,000 labels with and without their QR codes, the two programs taking turns.
#
#   bash bench/print_run/against_limit.sh LIMIT_BENCH_FOLDER [RUNS]
#
# LIMIT_BENCH_FOLDER holds limitbench.cpp and build.sh (the bare program, built into a copy
# of the folder so that the original stays as it is). Needs a build with the benchmarks
# (bash scripts/build), or BIN_DIR naming the bin folder of another build (to measure a
# build before a change beside the one after it). Prints the machine's load before and
# after, since other work on the machine moves the figures, and per case the median
# processor time (user + system) and peak resident memory of each program and their
# ratios, run by run and of the medians.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
limit_source=${1:?usage: $0 LIMIT_BENCH_FOLDER [RUNS]}
runs=${2:-5}
bin=${BIN_DIR:-$here/build/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$limit_source" "$work/limit"
rm -rf "$work/limit/build" "$work/limit/out"
(cd "$work/limit" && ./build.sh >/dev/null)
limit=$work/limit/build/limitbench

QT_QPA_PLATFORM=offscreen "$bin/print_run_bench" --job_folder="$work/jobs" >/dev/null 2>&1
# Settings that already name the default printer, as the user's WIN.INI does once a default
# printer was chosen (a job writes no setting it did not change, so a first run names none).
# Then a job asks the print system for nothing, as the label names the built-in printer.
export BRIMVALE_SETTINGS_DIR=$work/settings
mkdir -p "$BRIMVALE_SETTINGS_DIR" "$work/runtime"
chmod 700 "$work/runtime"
printf '[windows]\ndevice=PDF,PDF,PDF:\n' >"$BRIMVALE_SETTINGS_DIR/WIN.INI"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/quorra3" "$work/jobs/sheet-1000.job" >/dev/null

# Processor seconds and peak KiB of one run of a command.
measure() {
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for qr in 1 0; do
    if [ "$qr" = 1 ]; then
        job=$work/jobs/sheet-qr-10000.job flag= label="with QR codes"
    else
        job=$work/jobs/sheet-10000.job flag=--no-qr label="without QR codes"
    fi
    : >"$work/rows"
    for _ in $(seq "$runs"); do
        read -r ours_t ours_m < <(measure env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/quorra3" "$job")
        read -r bare_t bare_m < <(measure env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
                                  "$limit" 10000 "$work/limit.pdf" $flag)
        echo "$ours_t $bare_t $ours_m $bare_m" >>"$work/rows"
    done
    ot=$(cut -d' ' -f1 "$work/rows" | median)
    bt=$(cut -d' ' -f2 "$work/rows" | median)
    om=$(cut -d' ' -f3 "$work/rows" | median)
    bm=$(cut -d' ' -f4 "$work/rows" | median)
    spread=$(awk '{ printf "%.2f\n", $1 / $2 }' "$work/rows" | sort -g | paste -sd' ')
    echo "$label, 10,000 labels, medians of $runs runs:"
    awk -v ot="$ot" -v bt="$bt" -v om="$om" -v bm="$bm" -v spread="$spread" 'BEGIN {
        printf "  processor time: quorra3 %.2f s, bare %.2f s, ratio %.2f (run by run: %s)\n", ot, bt, ot / bt, spread
        printf "  peak memory:    quorra3 %.1f MiB, bare %.1f MiB, ratio %.2f\n", om / 1024, bm / 1024, om / bm
    }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
