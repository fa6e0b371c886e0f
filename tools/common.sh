# shellcheck shell=bash
# What the tools share, sourced, never run:
#
#     source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
#
#   - the checks' own shell, shared with the whole-program cases
#     (tests/whole_program/checks.sh): `fail`, `expect`, `sum_up`, and the
#     program's start under a ulimit;
#   - `install_missing`: the Debian packages named that are not installed,
#     installed, the package lists fetched first;
#   - `download_rows`: the release's table, for the tools that make and
#     check a release;
#   - the checks of what a user gets that tools/check-package and
#     tools/check-release both make: a Debian package's fields and lintian,
#     and a manual page.

# shellcheck source=tests/whole_program/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/whole_program/checks.sh"

# download_rows: the rows of the release's table (packaging/downloads.txt),
# one a line, their fields split by "|" without the spaces around them, and
# @VERSION@ as "*", for a glob; read one with
#     IFS='|' read -r preset file system cpu uname floor paths link requires machine hardening run below
download_rows() {
    sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|[[:space:]]*/|/g' -e 's/@VERSION@/*/g' \
        "$(dirname "${BASH_SOURCE[0]}")/../packaging/downloads.txt"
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
