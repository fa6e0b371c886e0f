# shellcheck shell=bash
# What the tools (and tests/whole_program/program_test.sh) share, sourced,
# never run:
#
#     source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
#
#   - failing and summing up: `fail` counts a failed check and says which,
#     `expect` fails one unless its command passes, and `sum_up` says how the
#     checks went, with a status that is 0 only if none failed;
#   - `install_missing`: the Debian packages named that are not installed,
#     installed, the package lists fetched first;
#   - `download_rows`: the release's table, for the tools that make and
#     check a release;
#   - the checks of what a user gets that tools/check-package and
#     tools/check-release both make: a Debian package's fields and lintian,
#     and a manual page;
#   - `start_outcome`, `starts_under` and `refused_under`: how the
#     program's start under a ulimit goes, which tools/check-release and
#     the `limits` case both ask.

failures=0

# download_rows: the rows of the release's table (packaging/downloads.txt),
# one a line, their fields split by "|" without the spaces around them, and
# @VERSION@ as "*", for a glob; read one with
#     IFS='|' read -r preset file system cpu uname floor paths link requires machine hardening run below
download_rows() {
    sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|[[:space:]]*/|/g' -e 's/@VERSION@/*/g' \
        "$(dirname "${BASH_SOURCE[0]}")/../packaging/downloads.txt"
}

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

# install_missing [--no-install-recommends] PACKAGE...: installs, from
# Debian, those of the packages (name or name:architecture) that dpkg does
# not have installed, nor any installed package provides (as a Node.js of
# its own provides npm); touches no package list when all are there.
install_missing() {
    local options=() package missing=() provided
    if [ "${1:-}" = --no-install-recommends ]; then
        options+=("$1")
        shift
    fi
    provided=$(dpkg-query -W -f '${db:Status-Status} ${Provides}\n' 2>/dev/null |
        sed -n 's/^installed //p' | tr ',' '\n' | sed 's/^ *//; s/ .*//')
    for package in "$@"; do
        dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -q -x installed ||
            grep -q -x -F -- "$package" <<<"$provided" || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "== installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}"
}

# check_deb DEB ARCHITECTURE: the package is for ARCHITECTURE, in section
# math, depends on that architecture's own C library (libc6, not a cross
# compiler's libc6-*-cross), and lintian finds no error in it (what it still
# says is printed, and listed with reasons in docs/packaging.md).
check_deb() {
    local deb=$1 architecture=$2 depends report status=0
    dpkg-deb --field "$deb" Package Version Architecture Section Depends
    [ "$(dpkg-deb --field "$deb" Architecture)" = "$architecture" ] || fail "$deb: not for $architecture"
    [ "$(dpkg-deb --field "$deb" Section)" = math ] || fail "$deb: its section is not math"
    depends=$(dpkg-deb --field "$deb" Depends)
    [[ $depends == *"libc6 ("* && $depends != *-cross* ]] ||
        fail "$deb: depends on '$depends', not $architecture's own libc6"
    report=$(lintian --fail-on error --pedantic -I "$deb" 2>&1) || status=$?
    grep -v 'running with root privileges' <<<"$report" || true
    [ "$status" -eq 0 ] || fail "lintian found errors in $deb (status $status)"
}

# check_manual_page PAGE: the page (gzipped or not) renders without a
# warning, its NAME line reads whole to lexgrog, which whatis and apropos go
# by, and it is dated by the newest entry of packaging/changelog: the day
# that the entry's trailer writes, as GNU date reads it, which must also be
# the weekday written there.
check_manual_page() {
    local page=$1 warnings name written day dated
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: the manual page renders with warnings: $warnings"
    written=$(dpkg-parsechangelog -l "$(dirname "${BASH_SOURCE[0]}")/../packaging/changelog" -SDate)
    day=$(LC_ALL=C date -d "$(cut -d ' ' -f 2-4 <<<"$written")" '+%a, %F') || day=none
    dated=$(gzip -c -d -f "$page" | sed -n 's/^\.TH [^ ]* [^ ]* \([^ ]*\) .*$/\1/p')
    [ "${day%, *}," = "${written%% *}" ] && [ "$dated" = "${day#*, }" ] ||
        fail "$page: dated '$dated', not by the changelog's newest entry, '$written' (GNU date: $day)"
    name=$(lexgrog "$page" | sed 's/^[^"]*"//; s/"$//')
    echo "lexgrog: $name"
    [[ $name =~ ^montecarlo-pi\ -\ estimate\ pi\ [a-z] ]] && [[ $name != *"  "* ]] ||
        fail "$page: the manual page's NAME line does not read whole: $name"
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
