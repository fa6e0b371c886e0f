# shellcheck shell=bash
# starts_under PI ULIMIT_ARGUMENTS...: whether PI, run under `ulimit
# ULIMIT_ARGUMENTS...`, has all sixteen workers running within a second. It
# is stopped then: what a limit could refuse (the threads, their stacks) is
# settled by then, and the rest of a run needs nothing more. A limit that
# this shell may not set (above its hard limit) is not tried: that is said,
# and counts as a start.
starts_under() {
    local pi=$1 threads=0
    shift
    if ! (ulimit "$@") 2>/dev/null; then
        echo "not tried: ulimit $*, above this shell's hard limit"
        return 0
    fi
    bash -c 'ulimit "$@" || exit 2; exec "$0"' "$pi" "$@" </dev/null >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 100); do
        threads=$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
        [ "${threads:-0}" -ge 17 ] && break
        sleep 0.01
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ "${threads:-0}" -eq 17 ]
}
