#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a
# normal build and under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
for variant in debug sanitize; do
  dir=build/$variant
  flags=(-DCMAKE_BUILD_TYPE=Debug)
  [[ $variant == sanitize ]] && flags+=(-DFOLIMAR_SANITIZE=ON)
  echo "== $variant build" >&2
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests" >&2
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
