# shellcheck shell=bash
# What the whole-program cases (program_test.sh) and the tools share,
# sourced, never run:
#
#     source tests/whole_program/checks.sh
#
#   - failing and summing up: `fail` counts a failed check and says which,
#     `expect` fails one unless its command passes, and `sum_up` says how the
#     checks went, with a status that is 0 only if none failed;
#   - `start_outcome`, `starts_under` and `refused_under`: how the
#     program's start under a ulimit goes, which the `limits` case and
#     tools/check-release both ask.

failures=0

# fail DESCRIPTION...: one check failed.
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# expect DESCRIPTION COMMAND...: fails DESCRIPTION unless COMMAND passes.
expect() {
    local what=$1
    shift
    "$@" || fail "$what"
}

# sum_up WHAT: one line on the checks of WHAT; status 0 only if all passed.
sum_up() {
    if [ "$failures" -eq 0 ]; then
        echo "== $1: every check passed"
    else
        echo "== $1: $failures failed"
    fi
    [ "$failures" -eq 0 ]
}

# How a program fares when started under a limit, for the `limits` case
# and tools/check-release:
#
#   start_outcome PI ULIMIT_ARGUMENTS...
#
# runs PI under `ulimit ULIMIT_ARGUMENTS...` and prints one line, whose
# first word says how it went:
#   started    all sixteen workers ran (the process had 17 threads); PI is
#              stopped then, since what a limit could refuse (the threads,
#              their stacks) is settled by then, and the rest of a run
#              needs nothing more
#   refused    PI ended on its own before that, as a refused start ends:
#              with 101 (the program's report of a thread it could not
#              start) or 127 (the loader failing to map a library)
#   ended      PI ended on its own with any other status
#   unsettled  PI still ran without all its workers at the deadline,
#              start_deadline seconds, however long a start can take on a
#              loaded machine: it is stopped, and that is neither a start
#              nor a refusal
#   untried    the limit is above this shell's hard limit, which the shell
#              may not raise
# A program watched this way must run for longer than its workers take to
# start: the shipped command, not the short test build.

start_deadline=30

start_outcome() {
    local pi=$1 state threads=0 status outcome
    shift
    if ! (ulimit "$@") 2>/dev/null; then
        echo "untried: ulimit $*, above this shell's hard limit"
        return
    fi
    bash -c 'ulimit "$@" || exit 2; exec "$0"' "$pi" "$@" </dev/null >/dev/null 2>&1 &
    local pid=$! deadline=$((SECONDS + start_deadline))
    while :; do
        read -r state threads < <(awk '/^State:/ { s = $2 } /^Threads:/ { t = $2 } END { print s, t }' \
            "/proc/$pid/status" 2>/dev/null)
        if [ "${state:-Z}" = Z ]; then  # ended on its own (a zombie until waited for)
            wait "$pid"
            status=$?
            case $status in
            101 | 127) echo "refused: ended on its own with $status" ;;
            *) echo "ended: on its own with $status, before all sixteen workers ran" ;;
            esac
            return
        fi
        if [ "${threads:-0}" -ge 17 ]; then
            outcome="started: $threads threads"
            break
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            outcome="unsettled: $threads threads after $start_deadline s, neither started nor refused"
            break
        fi
        sleep 0.01
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "$outcome"
}

# starts_under PI ULIMIT_ARGUMENTS...: PI starts all sixteen workers under
# the limit, or the limit cannot be tried here (which is said); else says
# how it went instead.
starts_under() {
    local outcome
    outcome=$(start_outcome "$@")
    case $outcome in
    started:*) return 0 ;;
    untried:*) echo "not tried: ${outcome#untried: }" ;;
    *) echo "under ulimit ${*:2}: $outcome" && return 1 ;;
    esac
}

# refused_under PI ULIMIT_ARGUMENTS...: PI ends on its own under the limit,
# as a refused start ends; else says how it went instead.
refused_under() {
    local outcome
    outcome=$(start_outcome "$@")
    case $outcome in
    refused:*) return 0 ;;
    *) echo "under ulimit ${*:2}: $outcome" && return 1 ;;
    esac
}
