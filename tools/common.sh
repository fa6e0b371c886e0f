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
#   - the checks of what a user gets that tools/check-package and
#     tools/check-release both make: a Debian package's fields and lintian,
#     and a manual page;
#   - `starts_under`: whether the program's workers start under a ulimit,
#     which tools/check-release and the `limits` case both ask.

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
# warning, and its NAME line reads whole to lexgrog, which whatis and
# apropos go by.
check_manual_page() {
    local page=$1 warnings name
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: the manual page renders with warnings: $warnings"
    name=$(lexgrog "$page" | sed 's/^[^"]*"//; s/"$//')
    echo "lexgrog: $name"
    [[ $name =~ ^montecarlo-pi\ -\ estimate\ pi\ [a-z] ]] && [[ $name != *"  "* ]] ||
        fail "$page: the manual page's NAME line does not read whole: $name"
}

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
