#!/usr/bin/env bash
# Prepares the MusicXML corpus in OUTDIR (default build/corpus): installs the pinned
# webmscore there (npm ci against package-lock.json) and converts the demo scores and
# templates of Debian's musescore3-common package into OUTDIR/musicxml, one score a
# process, and the symphony orchestra template also compressed, into OUTDIR/mxl. Does
# nothing when both are there. Needs node, npm and musescore3-common.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="${1:-$HERE/../../build/corpus}"
SHARE=/usr/share/mscore3-3.2
JOBS="$(nproc 2>/dev/null || echo 2)"

COUNT=46
COMPRESSED="$SHARE/templates/08-Orchestral/02-Symphony_Orchestra.mscx"
MXL="$OUT/mxl/02-Symphony_Orchestra.mxl"

mkdir -p "$OUT/musicxml" "$OUT/mxl"
have=$(find "$OUT/musicxml" -name '*.musicxml' | wc -l)
if ((have == COUNT)) && [[ -f "$MXL" ]]; then
  echo "prepare: corpus ready in $OUT/musicxml"
  exit 0
fi

# What converting needs, all named at once.
missing=()
command -v node >/dev/null || missing+=("node (Debian's nodejs)")
command -v npm >/dev/null || missing+=("npm")
[[ -d "$SHARE" ]] || missing+=("musescore3-common (the scores, in $SHARE)")
if ((${#missing[@]})); then
  printf 'prepare: the MusicXML corpus cannot be prepared: missing %s.\n' "$(printf '%s, ' "${missing[@]}" | sed 's/, $//')" >&2
  echo "prepare: ./run setup installs them (as root), then run tests/corpus/prepare.sh or ctest again." >&2
  exit 1
fi

mapfile -t SOURCES < <(find "$SHARE/demos" "$SHARE/templates" -name '*.msc[xz]' | sort)
((${#SOURCES[@]} == COUNT)) || { echo "prepare: expected $COUNT scores under $SHARE, found ${#SOURCES[@]}" >&2; exit 1; }

cp "$HERE/package.json" "$HERE/package-lock.json" "$HERE/webmscore-tool.mjs" "$OUT/"
if [[ ! -f "$OUT/node_modules/webmscore/package.json" ]]; then
  (cd "$OUT" && npm ci --no-audit --no-fund --loglevel=error)
fi

# Each conversion writes a temporary file that is renamed on success, so an interrupted
# run leaves no half-written score behind.
printf '%s\n' "${SOURCES[@]}" | xargs -P "$JOBS" -I{} sh -c '
  name=$(basename "$1"); name=${name%.*}
  out="$2/musicxml/$name.musicxml"
  [ -f "$out" ] && exit 0
  timeout 120 node "$2/webmscore-tool.mjs" convert "$1" "$out.tmp" && mv "$out.tmp" "$out"
' sh {} "$OUT" || true

if [[ ! -f "$MXL" ]]; then
  timeout 120 node "$OUT/webmscore-tool.mjs" convert "$COMPRESSED" "$MXL.tmp.mxl" && mv "$MXL.tmp.mxl" "$MXL"
fi

have=$(find "$OUT/musicxml" -name '*.musicxml' | wc -l)
[[ -f "$MXL" ]] || { echo "prepare: no compressed score $MXL" >&2; exit 1; }
((have == ${#SOURCES[@]})) || { echo "prepare: converted $have of ${#SOURCES[@]} scores" >&2; exit 1; }
echo "prepare: converted ${#SOURCES[@]} scores into $OUT/musicxml"
