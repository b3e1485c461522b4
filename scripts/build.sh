#!/usr/bin/env bash
# Installs what is missing and builds the release binary at build/release/folimar.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIMAR_TESTS=OFF >/dev/null
cmake --build build/release
