#!/usr/bin/env bash
# Optional, not part of the test suite: fuzzes the update archive's reader
# with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#   bash scripts/fuzz.sh [seconds] [workers]      (defaults: 900 and nproc)
# Needs clang-14 with its runtime (clang-14, libclang-rt-14-dev). Starts
# from the seeds in fuzz/seeds/extract_executable; what it learns stays in
# build/fuzz/corpus, and any crash is written to build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-900}
workers=${2:-$(nproc)}

out=build/fuzz
mkdir -p "$out/corpus"
cp -n fuzz/seeds/extract_executable/* "$out/corpus/"
clang++-14 -std=c++20 -O1 -g -Isrc -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  fuzz/extract_executable_fuzz.cpp src/update/executable_extraction.cpp src/update/zip_reader.cpp \
  src/update/byte_cursor.cpp src/update/release_platform.cpp -lz -o "$out/extract_executable_fuzz"

# Long enough for the longest comment, so the end record's search is covered.
cd "$out"
./extract_executable_fuzz corpus -max_len=70000 -rss_limit_mb=4096 -max_total_time="$seconds" \
  -jobs="$workers" -workers="$workers" -print_final_stats=1
