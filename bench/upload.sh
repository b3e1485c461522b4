#!/usr/bin/env bash
# Uploads a 1 GiB file to the loopback fake service, through the program's
# multipart exchange and through `curl -F`, and compares time and memory.
# Goals: the program's peak resident memory stays under 32 MiB whatever the
# file's size, and its throughput is within 10% of curl's.
#
#   bench/upload.sh [SIZE_MIB] [ROUNDS]     (defaults 1024 and 3)
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-1024}
rounds=${2:-3}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIMAR_BENCH=ON -DFOLIMAR_TESTS=OFF >/dev/null
cmake --build "$build" --target upload_bench >/dev/null
bench="$build/bench/upload_bench"

work=$(mktemp -d)
server_pid=""
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Random bytes, so nothing on the way can shortcut zeros.
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$work/big.pdf"
head -c "$((16 * 1024 * 1024))" /dev/urandom >"$work/small.pdf"
cat "$work/big.pdf" >/dev/null  # into the page cache for both contenders

"$bench" serve "$work/port" &
server_pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
host="http://127.0.0.1:$(cat "$work/port")"
url="$host/bench/upload.json"

# Both are timed the same way, as whole processes: "seconds peak_rss_kib".
timed() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  cat "$work/time"
}
run_folimar() { timed "$bench" send "$host" "$1"; }
run_curl() {
  timed curl -sS -o /dev/null -H "Authorization: Bearer bench-key" \
    -F edition_type=full -F "file=@$1;type=application/pdf" "$url"
}

best() { sort -n | head -1; }
mib_per_s() { awk -v s="$1" -v m="$size_mib" 'BEGIN { printf "%.0f", m / s }'; }

folimar_times=() curl_times=() folimar_rss=0 curl_rss=0
for round in $(seq "$rounds"); do
  read -r seconds rss < <(run_folimar "$work/big.pdf")
  folimar_times+=("$seconds")
  ((rss > folimar_rss)) && folimar_rss=$rss
  read -r seconds rss < <(run_curl "$work/big.pdf")
  curl_times+=("$seconds")
  ((rss > curl_rss)) && curl_rss=$rss
  echo "round $round: folimar ${folimar_times[-1]} s, curl -F ${curl_times[-1]} s" >&2
done
read -r _ small_rss < <(run_folimar "$work/small.pdf")

folimar_best=$(printf '%s\n' "${folimar_times[@]}" | best)
curl_best=$(printf '%s\n' "${curl_times[@]}" | best)
ratio=$(awk -v f="$folimar_best" -v c="$curl_best" 'BEGIN { printf "%.3f", c / f }')

echo "file: $size_mib MiB, best of $rounds"
echo "folimar: $folimar_best s ($(mib_per_s "$folimar_best") MiB/s), peak RSS $((folimar_rss / 1024)) MiB" \
  "(16 MiB file: $((small_rss / 1024)) MiB)"
echo "curl -F: $curl_best s ($(mib_per_s "$curl_best") MiB/s), peak RSS $((curl_rss / 1024)) MiB"
echo "folimar throughput / curl's: $ratio"

status=0
if ((folimar_rss >= 32 * 1024)); then echo "FAIL: peak RSS is not under 32 MiB" >&2; status=1; fi
if awk -v r="$ratio" 'BEGIN { exit !(r < 0.9) }'; then echo "FAIL: throughput is more than 10% below curl's" >&2; status=1; fi
exit $status
