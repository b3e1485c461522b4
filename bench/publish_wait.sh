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

source bench/service.sh
build_bench publish_wait_bench folimar
folimar="$build/folimar"

running_polls=4
polls=$((running_polls + 1))
start_service "$build/bench/publish_wait_bench" serve "$running_polls"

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
