#!/usr/bin/env bash
# Runs the tests of one Windows build under Wine, in a fresh Wine prefix:
#   1. the export tables: longtitle.dll exports the six entry points and NOTAVIA.EXE
#      every FX_ function (and NtvHostHidesFunction), all under their plain names;
#   2. the unit suites of the build (ctest in build/PRESET, through Wine's loader);
#   3. the end-to-end cases (the native e2e_notavia driving NOTAVIA.EXE/NOTADEMO.EXE).
#
# Usage: tests/wine/run-windows-tests.sh win64|win32   (needs a display: ./run test
# starts it inside xvfb-run). Needs the native build for step 3.
# Environment: NTV_WINE_KEEP_PREFIX=1 keeps the prefix for a look afterwards.
set -euo pipefail
# The whole script is one block, read before it runs: an edit of this file during a
# run cannot change the run.
{

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PRESET="${1:?usage: $0 win64|win32}"
BUILD="$ROOT/build/$PRESET"
BIN="$BUILD/bin"
JOBS="$(nproc 2>/dev/null || echo 2)"

pick() { # the first of the given programs that exists
  for candidate in "$@"; do
    if [[ "$candidate" == /* ]]; then
      [[ -x "$candidate" ]] && { echo "$candidate"; return 0; }
    elif command -v "$candidate" >/dev/null; then
      command -v "$candidate"
      return 0
    fi
  done
  return 1
}

case "$PRESET" in
  win64)
    LOADER="$(pick /usr/lib/wine/wine64 wine64 wine)" || { echo "no wine64 loader" >&2; exit 1; }
    export WINEARCH=win64
    OBJDUMP=x86_64-w64-mingw32-objdump
    ;;
  win32)
    LOADER="$(pick /usr/lib/wine/wine wine)" || { echo "no 32-bit wine loader" >&2; exit 1; }
    export WINEARCH=win32
    OBJDUMP=i686-w64-mingw32-objdump
    ;;
  *) echo "unknown preset $PRESET" >&2; exit 2 ;;
esac
WINESERVER="$(pick /usr/lib/wine/wineserver wineserver)" || { echo "no wineserver" >&2; exit 1; }

failures=0
fail() { printf '%s: FAILED: %s\n' "$PRESET" "$*" >&2; failures=$((failures + 1)); }

# ---- 1. export tables ------------------------------------------------------------
exports_of() { # the names in a PE file's export table
  "$OBJDUMP" -p "$1" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[[:space:]]*\[/ {print $NF; next} on && NF==0 {on=0}'
}
check_exports() {
  local file="$1"
  shift
  [[ -f "$file" ]] || { fail "missing $file"; return; }
  local names
  names="$(exports_of "$file")"
  local missing=()
  for n in "$@"; do
    grep -qx "$n" <<<"$names" || missing+=("$n")
  done
  if ((${#missing[@]})); then
    fail "$(basename "$file") does not export: ${missing[*]}"
  else
    echo "$(basename "$file"): exports all $# names undecorated"
  fi
}
ENTRY_POINTS=(NotaviaExtensionVersion NotaviaExtensionInit NotaviaExtensionEnumerate
  NotaviaExtensionGetMenuStatus NotaviaExtensionInvoke NotaviaExtensionTerminate)
mapfile -t FX_NAMES < <(grep -oE '^\s*X\([^,]+, *FX_[A-Za-z]+' "$ROOT/sdk/NtvHostFunctions.h" | grep -oE 'FX_[A-Za-z]+')
((${#FX_NAMES[@]} > 0)) || fail "no FX_ names found in sdk/NtvHostFunctions.h"
check_exports "$BIN/longtitle.dll" "${ENTRY_POINTS[@]}"
check_exports "$BIN/NOTAVIA.EXE" "${FX_NAMES[@]}" NtvHostHidesFunction
[[ -f "$BIN/NOTADEMO.EXE" ]] || fail "missing $BIN/NOTADEMO.EXE"

# ---- a fresh Wine prefix -------------------------------------------------------------
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/ntv-wine-$PRESET-XXXXXX")"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
SHARD_PREFIXES=()
cleanup() {
  local p
  for p in "$WINEPREFIX" "${SHARD_PREFIXES[@]}"; do
    WINEPREFIX="$p" "$WINESERVER" -k >/dev/null 2>&1 || true
    if [[ "${NTV_WINE_KEEP_PREFIX:-0}" == 1 ]]; then
      echo "Wine prefix kept: $p"
    else
      rm -rf "$p"
    fi
  done
}
trap cleanup EXIT
start=$SECONDS
if ! "$LOADER" wineboot -i >/dev/null 2>&1; then
  fail "wineboot -i in $WINEPREFIX"
fi
# No window manager runs under Xvfb: unmanaged windows show and go at once (managed ones
# wait about two seconds each for a manager that never answers).
"$LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || fail "X11 driver setting"
"$WINESERVER" -w || true
echo "$PRESET: Wine prefix $WINEPREFIX ($WINEARCH) ready in $((SECONDS - start)) s"

# ---- 2. unit suites -------------------------------------------------------------------
# Every folder of tests/unit with sources must have given a test program.
for dir in "$ROOT"/tests/unit/*/; do
  suite="$(basename "$dir")"
  compgen -G "$dir*.cpp" >/dev/null || { echo "unit_$suite: no sources yet, skipped"; continue; }
  [[ -f "$BIN/unit_$suite.exe" ]] || fail "unit_$suite.exe was not built"
done
if compgen -G "$BIN/unit_*.exe" >/dev/null; then
  ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" || fail "unit suites"
  # The fault sweep's counts of runs (its short form), from the log of that run.
  grep -h "^fault sweep" "$BUILD/Testing/Temporary/LastTest.log" 2>/dev/null || true
else
  echo "$PRESET: no unit suites built yet"
fi

# ---- 3. end-to-end cases ----------------------------------------------------------------
# Each case starts the Windows program at least once, and a Wine start costs about a
# second, so the cases run in parallel shards (GoogleTest's sharding), one log each.
# Each shard has a prefix of its own, so that runs never share a registry: a copy of
# the fresh one, its files hard-linked and its registry files copied.
E2E="$ROOT/build/native/bin/e2e_notavia"
if [[ ! -x "$E2E" ]]; then
  fail "the native build has no e2e_notavia (build native first)"
elif [[ ! -f "$BIN/NOTAVIA.EXE" ]]; then
  fail "no NOTAVIA.EXE, end-to-end cases not run"
else
  shards=$((JOBS < 4 ? JOBS : 4))
  logs="$(mktemp -d "${TMPDIR:-/tmp}/ntv-e2e-$PRESET-XXXXXX")"
  pids=()
  for ((i = 0; i < shards; i++)); do
    shard_prefix="$WINEPREFIX-shard$i"
    cp -al "$WINEPREFIX" "$shard_prefix"
    for reg in "$shard_prefix"/*.reg; do
      rm -f "$reg"
      cp -p "$WINEPREFIX/$(basename "$reg")" "$reg"
    done
    SHARD_PREFIXES+=("$shard_prefix")
    WINEPREFIX="$shard_prefix" NTV_NOTAVIA="$LOADER $BIN/NOTAVIA.EXE" NTV_NOTADEMO="$LOADER $BIN/NOTADEMO.EXE" \
      GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
      "$E2E" --gtest_brief=1 >"$logs/shard$i.log" 2>&1 &
    pids+=($!)
  done
  e2e_failed=0
  for ((i = 0; i < shards; i++)); do
    wait "${pids[$i]}" || e2e_failed=1
    echo "--- end-to-end shard $((i + 1))/$shards"
    cat "$logs/shard$i.log"
  done
  rm -rf "$logs"
  ((e2e_failed == 0)) || fail "end-to-end cases"
fi

if ((failures)); then
  echo "$PRESET: $failures step(s) failed" >&2
  exit 1
fi
echo "$PRESET: all passed"
exit
}
