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
source bench/service.sh
build_bench folimar sales_bench
folimar=$build/folimar
bench=$build/bench/sales_bench

# The bodies folimar sends, for curl.
mkdir "$work/bodies"
"$bench" bodies "$work/bodies" "$slug" "$pages"

# A fresh service for each contender, so its counts are that contender's.
start_sales_service() {
  rm -f "$work/port" "$work/stats"
  start_service "$bench" serve "$work/stats"
}
# Stops the service and sets requests and connections from what it saw.
read_service_stats() {
  kill "$service_pid" && wait "$service_pid" || true
  service_pid=""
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
  start_sales_service
  # No release check after the command: nothing but the loopback service is asked.
  timed env -i PATH=/usr/bin:/bin CI=1 FOLIMAR_AUTO_UPDATE=off FOLIMAR_API_KEY=bench-key \
    FOLIMAR_CONFIG_DIR="$work/config" HOME="$work" \
    "$folimar" --host "$host" sales "$slug" --all
  read_service_stats
}
run_curl() {
  start_sales_service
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
