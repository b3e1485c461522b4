#!/usr/bin/env bash
# Installs what is missing, builds the release binary exactly as users do
# (scripts/build.sh) and runs it, then builds and runs every test twice: in a
# normal build and under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

# build.sh runs the set-up itself; a second set-up finds nothing missing.
echo "== release build (as the README's first command)" >&2
bash scripts/build.sh
build/release/folimar --version
build/release/folimar --help >/dev/null

jobs=$(nproc)
for variant in debug sanitize; do
  dir=build/$variant
  flags=(-DCMAKE_BUILD_TYPE=Debug)
  # The benchmarks build with the debug variant, so they can't rot unseen.
  [[ $variant == debug ]] && flags+=(-DFOLIMAR_BENCH=ON)
  [[ $variant == sanitize ]] && flags+=(-DFOLIMAR_SANITIZE=ON)
  echo "== $variant build" >&2
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests" >&2
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
