#!/bin/sh
# Peak memory of the host program's run with every output against render of the same
# score, on generated scores (four measures to a system, staves in groups of four):
#
#   bench/run-memory.sh [NOTAVIA] [STAVESxMEASURES ...]
#
# NOTAVIA defaults to build/release/bin/notavia; sizes default to 200x4000 2000x4000.
# Each command's peak resident memory is read by GNU time (/usr/bin/time -f %M). The files
# go to a temporary folder, removed at the end.
set -eu
notavia=${1:-build/release/bin/notavia}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 200x4000 2000x4000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

score() { # staves measures
    awk -v staves="$1" -v measures="$2" 'BEGIN {
        printf "{ \"measures\": %d, \"measuresPerSystem\": 4,\n  \"staves\": [\n", measures
        for (i = 1; i <= staves; i++)
            printf "    { \"id\": %d, \"full\": \"^size(12)Staff %d in B^flat()\", \"abbrev\": \"St. %d\" }%s\n", i, i, i, i < staves ? "," : ""
        printf "  ],\n  \"groups\": [\n"
        for (first = 1; first <= staves; first += 4) {
            last = first + 3 > staves ? staves : first + 3
            printf "    { \"first\": %d, \"last\": %d, \"full\": \"Group %d\", \"abbrev\": \"Gr.\" }%s\n", first, last, first, last < staves ? "," : ""
        }
        printf "  ]\n}\n"
    }'
}

peak() { # label command...
    shift
    /usr/bin/time -f %M -o "$work/peak" "$@" >"$work/stdout" 2>"$work/stderr" || {
        cat "$work/stderr" >&2
        exit 1
    }
    printf '%s' "$(cat "$work/peak")"
}

printf '| Staves x measures | render (listing and SVG) | run (saved score, report, SVG, listing) | run / render | report | SVG | saved score |\n'
printf '|---|---|---|---|---|---|---|\n'
for size in "$@"; do
    staves=${size%x*}
    measures=${size#*x}
    score "$staves" "$measures" >"$work/score.json"
    render=$(peak render "$notavia" render "$work/score.json" --svg "$work/render.svg")
    rm -f "$work/render.svg"
    run=$(peak run "$notavia" run "$work/score.json" --select 5 --registry "$work/prefs.reg" \
        --out "$work/out.json" --report "$work/report.json" --svg "$work/run.svg" --render text)
    mb() { echo "$(( $(stat -c %s "$1") / 1048576 )) MB"; }
    printf '| %s | %d MB | %d MB | %s | %s | %s | %s |\n' "$size" $((render / 1024)) $((run / 1024)) \
        "$(awk -v a="$run" -v b="$render" 'BEGIN { printf "%.2f", a / b }')" \
        "$(mb "$work/report.json")" "$(mb "$work/run.svg")" "$(mb "$work/out.json")"
    rm -f "$work"/*.json "$work"/*.svg
done
