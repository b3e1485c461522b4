#!/usr/bin/env bash
# Uploads a 400 MiB file to the loopback fake service three ways in the same
# run: the real `folimar upload`, the program's multipart exchange driven
# in-process (upload_bench send), and `curl -F`; compares time and memory.
# Goals, for `folimar upload`: peak resident memory under 32 MiB whatever
# the file's size, and throughput at least 0.9 times curl's.
#
#   bench/upload.sh [SIZE_MIB] [ROUNDS]     (defaults 400 and 3; the
#                                           service takes at most 500 MiB)
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-400}
rounds=${2:-3}
source bench/service.sh
build_bench upload_bench folimar
bench="$build/bench/upload_bench"
folimar="$build/folimar"

# Random bytes, so nothing on the way can shortcut zeros.
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$work/big.pdf"
head -c "$((16 * 1024 * 1024))" /dev/urandom >"$work/small.pdf"
cat "$work/big.pdf" >/dev/null  # into the page cache for every contender

start_service "$bench" serve
url="$host/bench/upload.json"

# All are timed the same way, as whole processes: "seconds peak_rss_kib"
# (the clock read in nanoseconds, as /usr/bin/time keeps only hundredths).
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    return 1
  }
  end=$(date +%s%N)
  echo "$(awk -v n="$((end - start))" 'BEGIN { printf "%.3f", n / 1e9 }') $(cat "$work/time")"
}
# The slug "bench" makes the program post to /bench/upload.json.
run_folimar() {
  timed env FOLIMAR_API_KEY=bench-key FOLIMAR_CONFIG_DIR="$work/config" \
    "$folimar" --host "$host" upload bench "$1"
}
run_driver() { timed "$bench" send "$host" "$1"; }
run_curl() {
  timed curl -sS -o /dev/null -H "Authorization: Bearer bench-key" \
    -F edition_type=full -F "file=@$1;type=application/pdf" "$url"
}

best() { sort -n | head -1; }
mib_per_s() { awk -v s="$1" -v m="$size_mib" 'BEGIN { printf "%.0f", m / s }'; }

declare -A times rss
for name in folimar driver curl; do times[$name]="" rss[$name]=0; done
for round in $(seq "$rounds"); do
  line="round $round:"
  for name in folimar driver curl; do
    read -r seconds kib < <("run_$name" "$work/big.pdf")
    times[$name]+="$seconds"$'\n'
    ((kib > rss[$name])) && rss[$name]=$kib
    line+=" $name $seconds s"
  done
  echo "$line" >&2
done
read -r _ small_rss < <(run_folimar "$work/small.pdf")

echo "file: $size_mib MiB, best of $rounds"
declare -A best_of
for name in folimar driver curl; do
  best_of[$name]=$(printf '%s' "${times[$name]}" | best)
done
echo "folimar upload: ${best_of[folimar]} s ($(mib_per_s "${best_of[folimar]}") MiB/s)," \
  "peak RSS $((rss[folimar] / 1024)) MiB (16 MiB file: $((small_rss / 1024)) MiB)"
echo "in-process driver: ${best_of[driver]} s ($(mib_per_s "${best_of[driver]}") MiB/s)," \
  "peak RSS $((rss[driver] / 1024)) MiB"
echo "curl -F: ${best_of[curl]} s ($(mib_per_s "${best_of[curl]}") MiB/s), peak RSS $((rss[curl] / 1024)) MiB"
ratio=$(awk -v f="${best_of[folimar]}" -v c="${best_of[curl]}" 'BEGIN { printf "%.3f", c / f }')
echo "folimar upload throughput / curl's: $ratio"

status=0
if ((rss[folimar] >= 32 * 1024)); then echo "FAIL: peak RSS is not under 32 MiB" >&2; status=1; fi
if awk -v r="$ratio" 'BEGIN { exit !(r < 0.9) }'; then echo "FAIL: throughput is more than 10% below curl's" >&2; status=1; fi
exit $status
