#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz (preset fuzz) and runs them side by side for the given
# number of seconds each (default 600), then prints what each run did.
#   fuzz/fuzz.sh [seconds]
# The seed corpora in fuzz/corpus/ stay as they are; the inputs a run finds go to
# build/fuzz/corpus/<target>/, and any crash input to build/fuzz/artifacts/<target>/.
set -euo pipefail

seconds="${1:-600}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
targets=(fuzz_music_string fuzz_script)

(cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz --target "${targets[@]}")

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  cp -n "$root/fuzz/corpus/$target/"* "$build/corpus/$target/" 2>/dev/null || true
  # The fuzzer's own rss limit bounds memory; -timeout catches a hang in one input. Inputs take
  # milliseconds, so the bound is generous: a stall of the whole machine once passed 10 s.
  dictionary=()
  if [ -f "$root/fuzz/$target.dict" ]; then
    dictionary=(-dict="$root/fuzz/$target.dict")
  fi
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target/" "${dictionary[@]}" \
      "$build/corpus/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for index in "${!targets[@]}"; do
  if ! wait "${pids[$index]}"; then
    status=1
  fi
done

echo
echo "fuzzing for ${seconds} s per target on $(nproc) cores"
for target in "${targets[@]}"; do
  log="$build/$target.log"
  last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  peak="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  # libFuzzer's own count of the inputs it keeps; the directory also holds the larger inputs
  # that reductions replaced.
  corpus="$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")"
  files="$(find "$build/corpus/$target" -type f | wc -l)"
  crashes="$(find "$build/artifacts/$target" -type f | wc -l)"
  printf '%s: %s execs (%s/s), coverage %s edges, %s features, corpus %s inputs (%s files), peak rss %s MB, %s crash inputs\n' \
      "$target" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$files" "${peak:-?}" "$crashes"
done
if [ "$status" -ne 0 ]; then
  echo "a fuzzer stopped with a finding: see build/fuzz/*.log and build/fuzz/artifacts/" >&2
fi
exit "$status"
