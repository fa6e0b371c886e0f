#!/usr/bin/env bash
# Runs the built program as a user would, one case a call:
#   program_test.sh CASE PI [REFUSE]
# CASE is one of: full, stdout-closed, stdout-full, reader-gone, and, with
# REFUSE, random-refused, threads-refused.
#
# PI_LAUNCHER, when set, is the command that runs PI (split at spaces: wine
# for the Windows build), and PI_SYSTEM=windows expects the Windows error codes.
# Exit status 77: the case was skipped.
set -u
case_name=$1 pi=$2 refuse=${3:-}
read -r -a launcher <<<"${PI_LAUNCHER:-}"
case ${PI_SYSTEM:-linux} in
linux)
    disk_full='No space left on device \(os error 28\)'
    reader_gone='Broken pipe \(os error 32\)'
    ;;
windows)  # the message is the system's own; Wine words it differently from Windows
    disk_full='[^ ].* \(os error 112\)'
    reader_gone='[^ ].* \(os error (109|232|233)\)'
    ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# REFUSE is "none" where the refusing helper cannot be built.
if [ "$refuse" = none ] && [[ $case_name == *-refused ]]; then
    echo "skipped: this build has no refusing helper (it needs seccomp on x86-64 or 64-bit ARM)"
    exit 77
fi

failures=0
expect() {  # expect DESCRIPTION TEST...
    local what=$1
    shift
    if ! "$@"; then
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

run() {  # run [LAUNCHER...]: the program's stdout, stderr and exit status
    "$@" "${launcher[@]}" "$pi" >"$work/out" 2>"$work/err"
    status=$?
}

report_at() {  # report_at THREAD FILE MESSAGE: the report's two lines are among stderr's
    grep -A1 -x "thread '$1' failed at $2:[0-9]*:[0-9]*:" "$work/err" | grep -q -x -F -- "$3"
}

report_matching() {  # report_matching THREAD FILE PATTERN: the same, with an extended regex for the message
    grep -A1 -x "thread '$1' failed at $2:[0-9]*:[0-9]*:" "$work/err" | tail -n +2 | grep -q -x -E -- "$3"
}

case $case_name in
full)
    start=$(date +%s.%N)
    run
    end=$(date +%s.%N)
    echo "full run: $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s on $(nproc) cores, printed $(cat "$work/out")"
    expect "exit status 0, not $status" test "$status" -eq 0
    expect "nothing on stderr" test ! -s "$work/err"
    expect "exactly one line" test "$(wc -l <"$work/out")" -eq 1
    expect "a plain decimal number" grep -q -x -E '[0-9]+(\.[0-9]+)?' "$work/out"
    expect "within 2.1e-5 of pi" awk '{ d = $1 - 3.14159265358979; exit !(NR == 1 && d < 2.1e-5 && d > -2.1e-5) }' "$work/out"
    ;;
stdout-closed)
    "${launcher[@]}" "$pi" >&- 2>"$work/err"
    status=$?
    expect "exit status 0, not $status" test "$status" -eq 0
    expect "nothing on stderr" test ! -s "$work/err"
    ;;
stdout-full)
    "${launcher[@]}" "$pi" >/dev/full 2>"$work/err"
    status=$?
    expect "exit status 101, not $status" test "$status" -eq 101
    expect "exactly the write's report" test "$(wc -l <"$work/err")" -eq 2
    expect "the write's report" report_matching main 'src/output_line\.cpp' "failed printing to stdout: $disk_full"
    ;;
reader-gone)  # the reader ends at once, long before the line is written
    { "${launcher[@]}" "$pi" 2>"$work/err"; echo $? >"$work/status"; } | true
    status=$(cat "$work/status")
    expect "exit status 101, not $status" test "$status" -eq 101
    expect "exactly the write's report" test "$(wc -l <"$work/err")" -eq 2
    expect "the write's report" report_matching main 'src/output_line\.cpp' "failed printing to stdout: $reader_gone"
    ;;
random-refused)
    run "$refuse" random
    expect "exit status 101, not $status" test "$status" -eq 101
    expect "nothing on stdout" test ! -s "$work/out"
    expect "a worker's seeding report" report_at '<unnamed>' 'src/thread_generator\.cpp' \
        "thread-local random generator failed to initialise: Function not implemented (os error 38)"
    expect "the receive's report" report_at main 'src/main\.cpp' \
        "a result that had to be a success held an error: receive_error"
    ;;
threads-refused)
    run "$refuse" threads
    expect "exit status 101, not $status" test "$status" -eq 101
    expect "nothing on stdout" test ! -s "$work/out"
    expect "exactly the spawn's report" test "$(wc -l <"$work/err")" -eq 2
    expect "the spawn's report" report_at main 'src/detached_thread\.hpp' \
        "failed to spawn thread: Resource temporarily unavailable (os error 11)"
    ;;
*)
    echo "no such case: $case_name"
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "--- stdout"; cat "$work/out" 2>/dev/null
    echo "--- stderr"; head -c 4000 "$work/err"
    exit 1
fi
