#!/usr/bin/env bash
# Runs the real `folimar sales SLUG --all` against the loopback fake
# service serving full pages of 50 purchases, so it reads the cap's 1000
# pages, and beside it one curl process posting the same 1000 requests (one
# --next per page, so curl too keeps its connection). Reports wall time,
# time per page, the connections the service saw and peak memory.
# Goals: one connection for the whole run, and a total time within 1.5x of
# curl's.
#
#   bench/sales.sh [ROUNDS]     (default 5; the best round of each counts)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
pages=1000
slug=bench-book
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIMAR_BENCH=ON -DFOLIMAR_TESTS=OFF >/dev/null
cmake --build "$build" --target folimar sales_bench >/dev/null
folimar=$build/folimar
bench=$build/bench/sales_bench

work=$(mktemp -d)
server_pid=""
stop_server() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

# The bodies folimar sends, for curl; and curl's config: one block per page.
mkdir "$work/bodies"
"$bench" bodies "$work/bodies" "$slug" "$pages"
start_server() {
  rm -f "$work/port" "$work/stats"
  "$bench" serve "$work/port" "$work/stats" &
  server_pid=$!
  for _ in $(seq 200); do [[ -s $work/port ]] && break; sleep 0.01; done
  host="http://127.0.0.1:$(cat "$work/port")"
}
# Sets requests and connections from the service that just served a
# contender.
read_service_stats() {
  stop_server
  read -r requests connections <"$work/stats"
}
write_curl_config() {
  : >"$work/curl.conf"
  for page in $(seq "$pages"); do
    ((page > 1)) && echo "next" >>"$work/curl.conf"
    cat >>"$work/curl.conf" <<CONF
url = "$host/api/graphql"
output = "/dev/null"
header = "Authorization: Bearer bench-key"
header = "Accept: application/json"
header = "X-Client-Platform: cli"
header = "X-App-Version: 0.1.1"
header = "Content-Type: application/json"
data-binary = "@$work/bodies/page-$page.json"
CONF
  done
}

# Runs one whole process and sets seconds and rss (peak, KiB).
timed() {
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>"$work/stderr"
  local end=$EPOCHREALTIME
  seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
  rss=$(tail -1 "$work/rss")
}

run_folimar() {
  start_server
  # No release check after the command: nothing but the loopback service is asked.
  timed env -i PATH=/usr/bin:/bin CI=1 FOLIMAR_AUTO_UPDATE=off FOLIMAR_API_KEY=bench-key \
    FOLIMAR_CONFIG_DIR="$work/config" HOME="$work" \
    "$folimar" --host "$host" sales "$slug" --all
  read_service_stats
}
run_curl() {
  start_server
  write_curl_config
  timed curl -sS --config "$work/curl.conf"
  read_service_stats
}

best() { sort -n | head -1; }
folimar_times=() curl_times=() folimar_rss=0 curl_rss=0 folimar_connections=0 curl_connections=0
for round in $(seq "$rounds"); do
  run_folimar
  if ((requests != pages)); then
    echo "FAIL: folimar sent $requests requests, not $pages" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  folimar_times+=("$seconds")
  ((rss > folimar_rss)) && folimar_rss=$rss
  ((connections > folimar_connections)) && folimar_connections=$connections
  run_curl
  if ((requests != pages)); then echo "FAIL: curl sent $requests requests, not $pages" >&2; exit 1; fi
  curl_times+=("$seconds")
  ((rss > curl_rss)) && curl_rss=$rss
  ((connections > curl_connections)) && curl_connections=$connections
  echo "round $round: folimar ${folimar_times[-1]} s, curl ${curl_times[-1]} s" >&2
done

folimar_best=$(printf '%s\n' "${folimar_times[@]}" | best)
curl_best=$(printf '%s\n' "${curl_times[@]}" | best)
per_page() { awk -v s="$1" -v p="$pages" 'BEGIN { printf "%.3f", s * 1000 / p }'; }
ratio=$(awk -v f="$folimar_best" -v c="$curl_best" 'BEGIN { printf "%.2f", f / c }')

echo "$pages pages of 50 purchases, best of $rounds rounds"
echo "folimar sales --all: $folimar_best s ($(per_page "$folimar_best") ms/page), $folimar_connections connection(s)," \
  "peak RSS $((folimar_rss / 1024)) MiB"
echo "curl --next x$pages:  $curl_best s ($(per_page "$curl_best") ms/page), $curl_connections connection(s)," \
  "peak RSS $((curl_rss / 1024)) MiB"
echo "folimar time / curl's: $ratio"

status=0
if ((folimar_connections != 1)); then echo "FAIL: folimar used $folimar_connections connections" >&2; status=1; fi
if awk -v r="$ratio" 'BEGIN { exit !(r > 1.5) }'; then echo "FAIL: more than 1.5x curl's time" >&2; status=1; fi
exit $status
