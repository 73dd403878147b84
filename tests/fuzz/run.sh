#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build (build/asan, made by tools/test.sh) for the
# given number of seconds each (default 15), starting from the seeds under tests/fuzz/corpus.
# New inputs collect in build/asan/fuzz/corpus-<target>; a crash leaves its input beside them.
# FUZZ_SEED fixes libFuzzer's random seed (the test script uses 1, so its short runs repeat);
# unset, every run explores differently.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-15}"
out=build/asan/fuzz
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
for target in load_state markdown csv; do
  mkdir -p "$out/corpus-$target"
  log="$out/$target.log"
  if "$out/meridal_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -seed="${FUZZ_SEED:-0}" \
      -artifact_prefix="$out/crash-$target-" "$out/corpus-$target" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    echo "fuzz $target: $(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#') runs in ${seconds} s, no finding"
  else
    tail -n 60 "$log"
    echo "fuzz $target: FINDING (input in $out/crash-$target-*)"
    exit 1
  fi
done
