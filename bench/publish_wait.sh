#!/usr/bin/env bash
# Measures the CPU time of a real `folimar publish --wait` while its job runs
# for about 20 seconds against the loopback fake service: the job is running
# at the polls made at 0, 5, 10 and 15 seconds and done at the one at 20.
# Goal: the wait sleeps between polls instead of spinning, spending a few
# milliseconds of CPU per poll at most. A `publish` without --wait (the same
# start-up and two requests, no polls) is measured beside it, so the
# difference is what the polls cost.
#
#   bench/publish_wait.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIMAR_BENCH=ON -DFOLIMAR_TESTS=OFF >/dev/null
cmake --build "$build" --target publish_wait_bench folimar >/dev/null
folimar="$build/folimar"

work=$(mktemp -d)
server_pid=""
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

running_polls=4
polls=$((running_polls + 1))
"$build/bench/publish_wait_bench" serve "$work/port" "$running_polls" &
server_pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
host="http://127.0.0.1:$(cat "$work/port")"

# "wall_seconds cpu_milliseconds peak_rss_kib" of one whole run; the CPU
# time is the kernel's account of the process (wait4), finer than
# /usr/bin/time's hundredths.
measure() {
  FOLIMAR_API_KEY=bench-key FOLIMAR_CONFIG_DIR="$work/config" python3 - "$folimar" --host "$host" publish bench "$@" <<'PY'
import os, subprocess, sys, time
start = time.perf_counter()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
_, status, usage = os.wait4(child.pid, 0)
wall = time.perf_counter() - start
if os.waitstatus_to_exitcode(status) != 0:
    sys.stderr.write(child.stderr.read().decode())
    sys.exit(1)
print(f"{wall:.2f} {(usage.ru_utime + usage.ru_stime) * 1000:.1f} {usage.ru_maxrss}")
PY
}

read -r base_wall base_cpu _ < <(measure)
read -r wall cpu rss < <(measure --wait)
per_poll=$(awk -v c="$cpu" -v b="$base_cpu" -v p="$polls" 'BEGIN { printf "%.1f", (c - b) / p }')

echo "publish (no wait): ${base_wall} s wall, ${base_cpu} ms CPU"
echo "publish --wait: ${wall} s wall, ${cpu} ms CPU (user + system), peak RSS $((rss / 1024)) MiB, $polls polls"
echo "CPU per poll beyond the start: ${per_poll} ms"

status=0
if awk -v w="$wall" 'BEGIN { exit !(w < 19.5) }'; then echo "FAIL: the wait ended before its job did" >&2; status=1; fi
if awk -v p="$per_poll" 'BEGIN { exit !(p > 5) }'; then echo "FAIL: more than 5 ms of CPU per poll" >&2; status=1; fi
exit $status
