# Sourced by the benchmarks that talk to a loopback fake service.
#
#   build_bench TARGET...               builds the targets in $build (Release)
#   start_service PROGRAM MODE [ARGS]   runs PROGRAM MODE PORT_FILE [ARGS] in
#                                       the background and sets $host once
#                                       the port is written
# $work is a temporary folder, removed, with the service stopped, on exit.

build=build/bench
work=$(mktemp -d)
service_pid=""
stop_service() {
  [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_service EXIT

build_bench() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIMAR_BENCH=ON -DFOLIMAR_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

start_service() {
  local program=$1 mode=$2
  shift 2
  "$program" "$mode" "$work/port" "$@" &
  service_pid=$!
  for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
  host="http://127.0.0.1:$(cat "$work/port")"
}
