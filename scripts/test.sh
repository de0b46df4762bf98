#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless: the formatting check,
# the optimised build with warnings as errors, the build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets built
# with clang, each run once over its inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

echo "== formatting"
mapfile -t sources < <(git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
clang-format --dry-run --Werror "${sources[@]}"

echo "== optimised build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTO_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTO_WERROR=ON \
  -DKESTO_SANITIZE=ON -DKESTO_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

echo "== fuzz targets"
# Built as scripts/fuzz.sh builds them, and each run once over its seeds and
# the inputs that once broke it, without fuzzing: they must keep building and
# keep passing what they passed.
CC=clang CXX=clang++ cmake -S . -B build-fuzz-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTO_FUZZ=ON -DKESTO_BUILD_TESTS=OFF -DKESTO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz-ci -j"$jobs" --target fuzz_targets
for source in tests/fuzz/targets/fuzz_*.cpp; do
  target="$(basename "$source" .cpp)"
  name="${target#fuzz_}"
  inputs=()
  for input in "tests/fuzz/corpus/$name"/* "tests/fuzz/crashes/$name"/*; do
    if [[ -f "$input" ]]; then inputs+=("$input"); fi
  done
  if [[ ${#inputs[@]} -eq 0 ]]; then
    echo "$target has no inputs in tests/fuzz/corpus/$name" >&2
    exit 1
  fi
  log="build-fuzz-ci/$target.log"
  if ! "build-fuzz-ci/tests/fuzz/$target" "${inputs[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "$target failed on one of its inputs (log: $log)" >&2
    exit 1
  fi
  echo "$target: ${#inputs[@]} inputs passed"
done
