#!/usr/bin/env bash
# Runs every fuzz target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS each over its seed
# corpus and its regression inputs. New corpus entries, logs and crash files stay in
# build/fuzz/runs/<target>/, never in the repository. FUZZ_JOBS > 1 runs that many fuzzing
# processes per target; FUZZ_RSS_MB bounds each process's memory (a finding when exceeded) and
# FUZZ_TIMEOUT the seconds one input may take.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-1}"
rss="${FUZZ_RSS_MB:-2048}"
# Generous: on a busy machine a whole process can stall for half a minute without any fault.
timeout="${FUZZ_TIMEOUT:-60}"
targets="${FUZZ_TARGETS:-$(sed -n 's/^set(PW_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)}"

export QT_QPA_PLATFORM=offscreen
# The sanitizer checks of the sanitizer test run: leaks (third-party internals suppressed) and
# globals defined in more than one module.
export ASAN_OPTIONS="detect_leaks=1:detect_odr_violation=2"
export LSAN_OPTIONS="suppressions=$root/cmake/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
status=0
for t in $targets; do
    run="$root/build/fuzz/runs/$t"
    mkdir -p "$run/corpus" "$run/artifacts"
    args=(-max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss" -print_final_stats=1
          -artifact_prefix="$run/artifacts/")
    if [ "$jobs" -gt 1 ]; then
        args+=(-jobs="$jobs" -workers="$jobs")
    fi
    inputs=("$run/corpus" "$root/fuzz/corpus/$t")
    [ -d "$root/fuzz/regressions/$t" ] && inputs+=("$root/fuzz/regressions/$t")
    echo "== fuzz_$t, ${seconds} s"
    if ! (cd "$run" && "$root/build/fuzz/bin/fuzz_$t" "${args[@]}" "${inputs[@]}") > "$run/log.txt" 2>&1; then
        echo "fuzz_$t found something: see $run/log.txt and $run/artifacts/"
        status=1
    fi
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|SUMMARY)' "$run/log.txt" || true
done
exit $status
