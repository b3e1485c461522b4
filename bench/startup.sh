#!/usr/bin/env bash
# Times start-up as users feel it: whole processes of `folimar --version`
# and `folimar books --help` against /bin/true, median of many runs.
#
#   bench/startup.sh                   # builds an optimised folimar and times it
#   FOLIMAR_BIN=path bench/startup.sh  # times another binary instead
#   RUNS=500 bench/startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-200}

binary=${FOLIMAR_BIN:-}
baseline=""
if [[ -z $binary ]]; then
  # The project's default optimised build (-O2).
  build=build/bench
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIMAR_TESTS=OFF -DFOLIMAR_BENCH=ON >/dev/null
  cmake --build "$build" --target folimar folimar_startup_baseline >/dev/null
  binary=$build/folimar
  baseline=$build/bench/folimar_startup_baseline
fi

# Run it under its own name, as users do.
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
ln -s "$(realpath "$binary")" "$workdir/folimar"
folimar=$workdir/folimar

# Runs are interleaved (one of each command in turn) so that a busy
# machine slows every command alike; the medians are compared.
# The empty C++ program, when built here, shows what the C++ runtime alone
# costs on this machine.
commands=("/bin/true")
[[ -n $baseline ]] && commands+=("$baseline")
commands+=("$folimar --version" "$folimar books --help")
python3 - "$runs" "${commands[@]}" <<'PY'
import os, statistics, sys, time

runs = int(sys.argv[1])
commands = [command.split() for command in sys.argv[2:]]
devnull = os.open(os.devnull, os.O_WRONLY)
actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]

def once(argv):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    os.waitpid(pid, 0)
    return time.perf_counter() - start

for _ in range(20):
    for argv in commands:
        once(argv)
times = [[] for _ in commands]
for _ in range(runs):
    for i, argv in enumerate(commands):
        times[i].append(once(argv))

medians = [statistics.median(t) for t in times]
print(f"{'command':<24}{'median':>10}{'over /bin/true':>18}   ({runs} runs each)")
for argv, median in zip(commands, medians):
    name = " ".join([os.path.basename(argv[0])] + argv[1:])
    print(f"{name:<24}{median * 1e3:>8.3f}ms{(median - medians[0]) * 1e3:>16.3f}ms")
PY
