#!/usr/bin/env bash
# Runs the built program as a user would, one case of tests/whole_program/cases.txt
# a call:
#   program_test.sh CASE PI REFUSE [STAND_IN_BCRYPT]
# PI is the build that the case names: the shipped command, the short test
# build for the cases of the final write, or for the known answer the build
# whose random source gives fixed words (on Windows the short build, beside
# the stand-in bcrypt.dll that gives them).
# REFUSE is the refusing helper (tests/whole_program/refuse.cpp), or "none"
# where it cannot serve (PI_REFUSE_MISSING says why). STAND_IN_BCRYPT, for
# the Windows build, is the bcrypt.dll whose random source fails
# (tests/whole_program/refusing_bcrypt.cpp).
#
# PI_LAUNCHER, when set, is the command that runs PI (split at spaces: Wine's
# 64-bit loader for the Windows build, a cross build's emulator), and PI_LAUNCHER_KIND
# says what it is: qemu-user, loader (the target's own dynamic loader,
# run natively), or for the macOS builds mach-o (the tests' Mach-O loader,
# run natively) or mach-o-under-qemu (the loader of another CPU's Linux, run
# under qemu-user), or for the Windows ARM64 build wine-under-qemu (the arm64
# Wine, run under qemu-aarch64: cmake/wine-arm64.cmake). PI_THREADS_REFUSER, when set, refuses the program new
# threads in place of REFUSE (tests/whole_program/refuse_by_limit.sh).
# PI_SYSTEM (linux when unset, macos or windows) names the system whose
# error texts and codes are expected, and PI_COMPILER (CMake's compiler id,
# GNU when unset) names the compiler. PI_SHORT_POINTS is the short test
# build's count of points a worker, PI_PATH_RUN the program that names the
# sampling path this CPU takes and its lanes (`path_run --in-use`,
# bench/path_run.cpp), PI_EXPECTED_PATH, where a test preset sets it, the
# path that the known answer's case expects it to name, and
# PI_FIXED_RANDOM, on Windows, the stand-in
# bcrypt.dll that gives fixed words
# (tests/whole_program/fixed_random.cpp). PI_QEMU, in a tree of a processor
# with a floor check, is how qemu-user runs its programs (split at spaces),
# for the cases of older processors.
# Exit status 77: the case was skipped.
set -u
# shellcheck source=tests/whole_program/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
case_name=$1 pi=$2 refuse=${3:-none} stand_in_bcrypt=${4:-}
read -r -a launcher <<<"${PI_LAUNCHER:-}"
# The error texts this system's reports end with, as regular expressions:
# its rows of tests/whole_program/error_texts.txt, each the variable its
# WHAT names (empty where the system has no row of that name).
disk_full='' reader_gone='' seeding_refused='' spawn_refused='' file_too_large=''
while read -r system what _ code text; do
    [ "$system" = "${PI_SYSTEM:-linux}" ] || continue
    case $what in
    disk_full | reader_gone | seeding_refused | spawn_refused | file_too_large)
        printf -v "$what" '%s \\(os error %s\\)' "$text" "$code"
        ;;
    *)
        echo "tests/whole_program/error_texts.txt: no case reads the text of $what"
        exit 2
        ;;
    esac
done < <(grep -v -E '^(#|$)' "$(dirname "${BASH_SOURCE[0]}")/error_texts.txt")
if [ -z "$disk_full" ]; then
    echo "tests/whole_program/error_texts.txt: no error texts for ${PI_SYSTEM:-linux}"
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

threads_refuser=${PI_THREADS_REFUSER:-$refuse}
if { [ "$refuse" = none ] && [[ $case_name == random-refused* || $case_name == stdout-stalled || $case_name == quoted-positions ]]; } ||
    { [ "$threads_refuser" = none ] && [[ $case_name == threads-refused* ]]; }; then
    echo "skipped: this build has no refusing helper: ${PI_REFUSE_MISSING:-it needs seccomp on x86-64 or 64-bit ARM}"
    exit 77
fi
if [ -n "${PI_THREADS_REFUSER:-}" ] && [ "$(id -u)" -ne 0 ] && [[ $case_name == threads-refused* || $case_name == quoted-positions ]]; then
    echo "skipped: threads are refused here by a limit on nobody's processes, which only root may run as"
    exit 77
fi
case ${PI_LAUNCHER_KIND:-}/$case_name in
wine-under-qemu/threads-refused*)
    echo "skipped: under Wine under qemu-user, the refusing helper's seccomp filter would refuse qemu's own" \
        "threads (qemu aborts: qemu_thread_create), and a limit on another user's threads" \
        "(refuse_by_limit.sh) would run Wine in a prefix not that user's, which Wine refuses"
    exit 77
    ;;
qemu-user/full | mach-o-under-qemu/full | wine-under-qemu/full)
    echo "skipped: a full run under qemu-user ($PI_LAUNCHER) takes tens of minutes of 2 cores;" \
        "the short builds' cases run the same objects, and this machine's own build makes the full run"
    exit 77
    ;;
qemu-user/limits | loader/limits)
    echo "skipped: the limits would hold what the launcher ($PI_LAUNCHER) starts, and the case" \
        "starts the command itself and counts its threads as this machine's own program"
    exit 77
    ;;
esac

# The program's stdout goes to descriptor 3 and its stderr to 4, which a
# case may point elsewhere before it runs the program.
exec 3>"$work/out" 4>"$work/err"
run() {  # run [PREFIX...]: the program, with its exit status in $status
    launch "$@" "${launcher[@]}" "$pi" >&3 2>&4 3>&- 4>&- 8>&- 9>&-
    status=$?
    held_to_before_the_fault_at_its_end
}

# launch COMMAND...: runs COMMAND, as it stands but under Wine under
# qemu-user, where it runs in a session of its own, watched. There the main
# thread of a process that ends with threads still ending can spin for ever
# in Wine's ExitProcess, after the process's output and exit code: a thread
# that the process's end stopped held a lock of Wine's own, taken by
# spinning and never given back, that the main thread's last steps wait for
# (docs/development.md, "Windows on 64-bit ARM"). The watch cuts that spin
# short; the Windows parent then hands on the exit code given.
launch() {
    [ "${PI_LAUNCHER_KIND:-}" = wine-under-qemu ] || {
        "$@"
        return
    }
    setsid -w "$@" &
    local session=$! watch code
    cut_short_wines_spin "$session" </dev/null >/dev/null 2>&1 3>&- 4>&- 8>&- 9>&- &
    watch=$!
    wait "$session"
    code=$?
    # The program's own process, which the Windows parent started, can end
    # after the parent, and write qemu's last line then: the case reads
    # stderr once every process of the session has ended (a zombie has), or
    # 20 s on.
    local tenths=0
    while ps -o stat= -s "$session" | grep -q -v '^Z' && [ $tenths -lt 200 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill "$watch" 2>/dev/null
    wait "$watch" 2>/dev/null
    return "$code"
}

# cut_short_wines_spin SESSION: ends each process of SESSION, once 10 s
# old, whose main thread has run in user code, outside any system call,
# for 5 s in a row, half a CPU or more each second. The program's main
# thread only waits, writes and ends; nothing else here spins.
cut_short_wines_spin() {
    local -A busy=() last=()
    local pid task state ticks
    while sleep 1; do
        for pid in $(ps -o pid= -s "$1"); do
            task=/proc/$pid/task/$pid
            [ "$(ps -o etimes= -p "$pid" | tr -d ' ')" -ge 10 ] 2>/dev/null || continue
            read -r state ticks < <(awk '{ print $3, $14 + $15 }' "$task/stat" 2>/dev/null) || continue
            if [ "$state" = R ] && [ "$(cut -d ' ' -f 1 "$task/syscall" 2>/dev/null)" = running ] &&
                [ $((ticks - ${last[$pid]:-$ticks})) -ge $(($(getconf CLK_TCK) / 2)) ]; then
                busy[$pid]=$((${busy[$pid]:-0} + 1))
            else
                busy[$pid]=0
            fi
            last[$pid]=$ticks
            if [ "${busy[$pid]}" -ge 5 ]; then
                echo "cut short: Wine's spin at the process's end, in $(tr '\0' '\n' <"/proc/$pid/cmdline" | tail -n 1)" >"$work/cut-short"
                kill -KILL "$pid"
            fi
        done
    done
}

# Under Wine under qemu-user, a worker that is still ending, its wait for the
# main thread's receive over, when the main thread ends the process, faults
# in Wine's own thread exit, and qemu ends the process on it, with a line of
# its own on stderr: after the exit code that the process was given, which
# the Windows parent hands on, and after all of the program's output. The
# case is held to what came before that line (docs/development.md, "Windows
# on 64-bit ARM"); the status, stdout and the rest of stderr as everywhere.
held_to_before_the_fault_at_its_end() {
    local line='qemu: uncaught target signal 11 (Segmentation fault) - core dumped'
    if [ -f "$work/cut-short" ]; then
        cat "$work/cut-short"
        rm "$work/cut-short"
    fi
    [ "${PI_LAUNCHER_KIND:-}" = wine-under-qemu ] && [ -f "$work/err" ] &&
        [ "$(tail -n 1 "$work/err")" = "$line" ] || return 0
    truncate -s "$(($(stat -c %s "$work/err") - ${#line} - 1))" "$work/err"
    echo "held to what came before qemu's last line on stderr: $line"
}

expect_status() {  # expect_status CODE: the run's exit status is CODE
    expect "exit status $1, not $status" test "$status" = "$1"
}

# Opens descriptor 9 on a pipe whose reader has gone: a FIFO opened for
# reading and writing, then for writing, and its one reader closed.
open_pipe_without_reader() {
    mkfifo "$work/fifo"
    exec 8<>"$work/fifo" 9>"$work/fifo" 8<&-
}

# run_beside_bcrypt DLL PI: runs the Windows program PI copied into a folder
# beside DLL as its bcrypt.dll, which Wine is told to load instead of its own.
run_beside_bcrypt() {
    local folder pi
    folder=$(mktemp -d "$work/beside.XXXXXX")
    cp "$2" "$folder/"
    cp "$1" "$folder/bcrypt.dll"
    pi=$folder/$(basename "$2")  # the one that run() starts
    run env "WINEDLLOVERRIDES=${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}bcrypt=n"
}

# Runs the program with its random source refused: under seccomp on Linux;
# on Windows, beside the stand-in bcrypt.dll that refuses.
run_random_refused() {
    if [ "${PI_SYSTEM:-linux}" = windows ]; then
        run_beside_bcrypt "$stand_in_bcrypt" "$pi"
    else
        run "$refuse" random
    fi
}

# Runs the program with its random source giving fixed words: on Windows,
# beside the stand-in bcrypt.dll; elsewhere the build links it in.
run_random_fixed() {
    if [ "${PI_SYSTEM:-linux}" = windows ]; then
        run_beside_bcrypt "$PI_FIXED_RANDOM" "$pi"
    else
        run
    fi
}

# near_pi FILE: FILE holds one line, a plain decimal number within six
# standard deviations of pi for the short build's 16 * PI_SHORT_POINTS
# points; one is 4 sqrt(p (1 - p) / n), for the quarter disc's share p.
near_pi() {
    grep -q -x -E '[0-9]+(\.[0-9]+)?' "$1" && awk -v points="$PI_SHORT_POINTS" '
        { p = atan2(0, -1) / 4; bound = 6 * 4 * sqrt(p * (1 - p) / (16 * points)); d = $1 - 4 * p }
        END { exit !(NR == 1 && d < bound && d > -bound) }' "$1"
}

skip_without_python() {
    if ! command -v python3 >/dev/null; then
        echo "skipped: this case needs python3, which this machine lacks"
        exit 77
    fi
}

report_at() {  # report_at THREAD FILE PATTERN: the report's two lines are among stderr's, the message a regex
    grep -A1 -x "thread '$1' failed at $2:[0-9]*:[0-9]*:" "$work/err" | tail -n +2 | grep -q -x -E -- "$3"
}

lines_of_stderr() { wc -l <"$work/err"; }

# The report positions that the docs, the manual page and the comments quote.
quoted_positions() {
    local top
    top=$(dirname "$0")/../..
    grep -rhoE "thread '[^']+' failed at src/[^ ]+:[0-9]+:[0-9]+:" \
        "$top/README.md" "$top/docs" "$top/packaging" "$top/src" | sort -u
}
# The floor checks that a processor's build makes before the program starts
# (src/os/linux/<cpu>/floor_check.cpp), each held by a case of its own.
floor_checks='src/os/linux/[a-z0-9_]+/floor_check\.cpp'

# below_floor CHECK MESSAGE CPU...: under qemu-user as on each CPU, the
# program ends with status 101 and exactly the main thread's report of
# MESSAGE at CHECK's place, the position that the docs quote.
below_floor() {
    local check=$1 message=$2 cpu quoted
    shift 2
    quoted=$(quoted_positions | grep -F "failed at $check:")
    expect "the docs quote the report's position" test -n "$quoted"
    for cpu in "$@"; do
        exec 3>"$work/out" 4>"$work/err"
        launcher=("${qemu[@]}" -cpu "$cpu")
        run
        expect "$cpu: exit status 101, not $status" test "$status" = 101
        expect "$cpu: nothing on stdout" test ! -s "$work/out"
        expect "$cpu: exactly the report" test "$(lines_of_stderr)" -eq 2
        expect "$cpu: the report" report_at main "${check//./\\.}" "$message"
        if [ "${PI_COMPILER:-GNU}" = GNU ]; then  # the docs quote GCC's columns
            expect "$cpu: at the position that the docs quote, $quoted" test "$(head -n 1 "$work/err")" = "$quoted"
        fi
    done
}

# at_floor CPU: under qemu-user as on CPU, the program prints its line.
at_floor() {
    exec 3>"$work/out" 4>"$work/err"
    launcher=("${qemu[@]}" -cpu "$1")
    run
    expect_status 0
    expect "$1: nothing on stderr" test ! -s "$work/err"
    expect "$1: one line, a number near pi, not $(head -c 100 "$work/out")" near_pi "$work/out"
}

read -r -a qemu <<<"${PI_QEMU:-}"
skip_without_qemu() {
    if [ ${#qemu[@]} -eq 0 ] || ! command -v "${qemu[0]}" >/dev/null; then
        echo "skipped: no ${qemu[0]:-qemu-user}, which runs the program as on an older processor (Debian: apt-get install qemu-user)"
        exit 77
    fi
}

case $case_name in
full)
    start=$(date +%s.%N)
    run
    end=$(date +%s.%N)
    echo "full run: $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s on $(nproc) cores, printed $(cat "$work/out")"
    expect_status 0
    expect "nothing on stderr" test ! -s "$work/err"
    expect "exactly one line" test "$(wc -l <"$work/out")" -eq 1
    expect "a plain decimal number" grep -q -x -E '[0-9]+(\.[0-9]+)?' "$work/out"
    expect "within 2.1e-5 of pi" awk '{ d = $1 - 3.14159265358979; exit !(NR == 1 && d < 2.1e-5 && d > -2.1e-5) }' "$work/out"
    ;;
stdout-closed)
    launch "${launcher[@]}" "$pi" >&- 2>&4 3>&- 4>&-
    status=$?
    held_to_before_the_fault_at_its_end
    expect_status 0
    expect "nothing on stderr" test ! -s "$work/err"
    ;;
stdout-full)
    exec 3>/dev/full
    run
    expect_status 101
    expect "exactly the write's report" test "$(lines_of_stderr)" -eq 2
    expect "the write's report" report_at main 'src/output_line\.cpp' "failed printing to stdout: $disk_full"
    ;;
reader-gone)
    open_pipe_without_reader
    exec 3>&9
    run
    expect_status 101
    expect "exactly the write's report" test "$(lines_of_stderr)" -eq 2
    expect "the write's report" report_at main 'src/output_line\.cpp' "failed printing to stdout: $reader_gone"
    ;;
file-size-limit)  # bash counts the limit in blocks of 1024 bytes
    head -c 1020 /dev/zero >"$work/out"
    bash -c 'ulimit -f 1 && out=$1 err=$2 && shift 2 && exec "$@" >>"$out" 2>"$err"' - "$work/out" "$work/err" \
        "${launcher[@]}" "$pi"
    status=$?
    expect_status 101
    expect "exactly the write's report" test "$(lines_of_stderr)" -eq 2
    expect "the write's report" report_at main 'src/output_line\.cpp' "failed printing to stdout: $file_too_large"
    expect "the line's first 4 bytes after the 1020" test "$(tail -c +1021 "$work/out" | grep -c -x -E '3\.[0-9]{2}')" -eq 1
    ;;
stdout-stalled)
    run "$refuse" stdout-stalled
    expect_status 101
    expect "exactly the write's report" test "$(lines_of_stderr)" -eq 2
    expect "the write's report" report_at main 'src/output_line\.cpp' \
        'failed printing to stdout: the system took 0 of [0-9]+ bytes and then none, without an error'
    ;;
limits)  # the workers' stacks are the program's own size, whatever the shell's limits
    # A small stack limit and the default, which must go on starting; no
    # limit; one beyond memory and swap, which glibc's own stacks could not
    # be; and an address space of 40 MB.
    memory_kib=$(awk '/^(MemTotal|SwapTotal):/ { sum += $2 } END { print sum }' /proc/meminfo)
    for limit in "-s 256" "-s 8192" "-s unlimited" "-s $((memory_kib * 2))" "-v 40000"; do
        # shellcheck disable=SC2086 # the limit is two words
        expect "all sixteen workers start under ulimit $limit" starts_under "$pi" $limit
    done
    ;;
stdout-nonblocking)
    skip_without_python
    PI="$pi" python3 - "$work/err" "${launcher[@]}" <<'PYTHON' || failures=$((failures + 1))
# stdout is a pipe left non-blocking and full, drained only once the workers
# are done: the line waits for room and follows what filled the pipe.
import math, os, re, subprocess, sys, time
read_end, write_end = os.pipe()
os.set_blocking(write_end, False)
filled = 0
try:
    while True:
        filled += os.write(write_end, b"f" * 4096)
except BlockingIOError:
    pass
with open(sys.argv[1], "wb") as err:
    program = subprocess.Popen(sys.argv[2:] + [os.environ["PI"]], stdout=write_end, stderr=err)
os.close(write_end)
def running():
    """Whether a thread of the process runs, as a worker's sampling does;
    a launcher's own threads (qemu-user's) wait, as the main thread does."""
    try:
        states = []
        for task in os.listdir(f"/proc/{program.pid}/task"):
            with open(f"/proc/{program.pid}/task/{task}/stat") as stat:
                states.append(stat.read().rsplit(")", 1)[1].split()[0])
        return "R" in states
    except OSError:
        return False
# Half a second for the workers to start, then until none has run for a
# while: they have all handed over and ended, and the line, if not yet gone,
# waits for room.
start = time.monotonic()
quiet_since = None
while program.poll() is None and (time.monotonic() - start < 0.5 or quiet_since is None
                                  or time.monotonic() - quiet_since < 0.3):
    if running():
        quiet_since = None
    elif quiet_since is None:
        quiet_since = time.monotonic()
    time.sleep(0.02)
time.sleep(0.2)
waiting = program.poll() is None  # still there when the reader comes
got = b""
while part := os.read(read_end, 65536):
    got += part
status = program.wait()
line = got[filled:].decode(errors="replace")
number = re.fullmatch(r"[0-9]+(\.[0-9]+)?\n", line) is not None
share, points = math.pi / 4, 16 * int(os.environ["PI_SHORT_POINTS"])
near_pi = number and abs(float(line) - math.pi) < 6 * 4 * math.sqrt(share * (1 - share) / points)
failed = [what for what, ok in [
    (f"exit status 0, not {status}", status == 0),
    ("still running, waiting for room, when the reader came", waiting),
    ("the filler came through whole", got[:filled] == b"f" * filled),
    (f"one line of a number after it, not {line!r}", number),
    ("the number within six standard deviations of pi for the short build's points", near_pi),
] if not ok]
for what in failed:
    print("FAILED:", what)
sys.exit(1 if failed else 0)
PYTHON
    expect "nothing on stderr" test ! -s "$work/err"
    ;;
spin-at-end)  # the watch of launch() under Wine under qemu-user, on a process left as Wine's end leaves one
    run
    expect_status 101
    expect "its line" test "$(cat "$work/out")" = "exit code given"
    ;;
known-answer)  # the point count's use, the seeding of every lane stepped, the sum and the line
    skip_without_python
    read -r path lanes < <("${launcher[@]}" "$PI_PATH_RUN" --in-use)
    lanes=${lanes%$'\r'}  # a Windows program's line ends in CR LF
    echo "the sampling path in use: ${path:-none} of ${lanes:-no} lanes"
    if [ -n "${PI_EXPECTED_PATH:-}" ]; then
        expect "the path in use $PI_EXPECTED_PATH, not ${path:-none}" test "$path" = "$PI_EXPECTED_PATH"
    fi
    expected=$(python3 "$(dirname "$0")/known_answer.py" "$PI_SHORT_POINTS" "${lanes:-0}")
    run_random_fixed
    echo "the line: $(head -c 100 "$work/out"), known_answer.py's: $expected"
    expect_status 0
    expect "nothing on stderr" test ! -s "$work/err"
    expect "the line that known_answer.py computes, $expected, not $(head -c 100 "$work/out")" \
        test "$(cat "$work/out")" = "$expected"
    ;;
runs-differ)  # a seed that did not come from the system would give one line every time
    lines=()
    for attempt in 1 2 3 4; do
        exec 3>"$work/out" 4>"$work/err"
        run
        expect "run $attempt: exit status 0, not $status" test "$status" = 0
        expect "run $attempt: nothing on stderr" test ! -s "$work/err"
        expect "run $attempt: one line, a number near pi, not $(head -c 100 "$work/out")" near_pi "$work/out"
        lines+=("$(cat "$work/out")")
    done
    expect "not all four alike: ${lines[*]}" test "$(printf '%s\n' "${lines[@]}" | sort -u | wc -l)" -gt 1
    ;;
cpu-lacking-sse2)  # the first check of a 32-bit x86 build, before any of the program's SSE2 code
    skip_without_qemu
    # A Pentium II has no SSE; a Pentium III has SSE, and no SSE2 in its CPUID
    # (qemu runs SSE2 instructions there all the same: only the check tells).
    below_floor src/os/linux/i686/floor_check.cpp \
        'this processor lacks SSE2, which this build of montecarlo-pi needs' pentium2 pentium3
    at_floor 'pentium3,+sse2'
    ;;
cpu-older-than-armv6)  # the first check of the ARMv6 build, before any ARMv6 or VFP instruction
    skip_without_qemu
    below_floor src/os/linux/armv6/floor_check.cpp \
        'this processor is older than ARMv6 with VFP, which this build of montecarlo-pi needs' arm926
    at_floor arm1176
    ;;
random-refused)
    run_random_refused
    expect_status 101
    expect "nothing on stdout" test ! -s "$work/out"
    expect "a worker's seeding report" report_at '<unnamed>' 'src/sampling/thread_generator\.cpp' \
        "thread-local random generator failed to initialise: $seeding_refused"
    expect "the receive's report" report_at main 'src/main\.cpp' \
        'a result that had to be a success held an error: receive_error'
    expect "nothing but whole reports, two lines each" test $(($(lines_of_stderr) % 2)) -eq 0
    ;;
threads-refused)
    run "$threads_refuser" threads
    expect_status 101
    expect "nothing on stdout" test ! -s "$work/out"
    expect "exactly the spawn's report" test "$(lines_of_stderr)" -eq 2
    expect "the spawn's report" report_at main 'src/detached_thread\.hpp' "failed to spawn thread: $spawn_refused"
    ;;
random-refused-stderr-gone)
    open_pipe_without_reader
    exec 4>&9
    run_random_refused
    expect_status 101
    expect "nothing on stdout" test ! -s "$work/out"
    ;;
quoted-positions)  # every report's first line that the docs, the manual page or a comment quote
    if [ "${PI_COMPILER:-GNU}" != GNU ]; then
        echo "skipped: the docs quote GCC's columns, and this build's compiler is ${PI_COMPILER}"
        exit 77
    fi
    run "$refuse" random
    cp "$work/err" "$work/reports"
    run "$threads_refuser" threads
    cat "$work/err" >>"$work/reports"
    # The floor checks' positions are their own cases' to hold.
    quoted=$(quoted_positions | grep -v -E "failed at $floor_checks:")
    expect "a quoted position at least" test -n "$quoted"
    while IFS= read -r line; do
        expect "the program reports, as quoted: $line" grep -q -x -F -- "$line" "$work/reports"
    done <<<"$quoted"
    ;;
threads-refused-stderr-gone)
    open_pipe_without_reader
    exec 4>&9
    run "$threads_refuser" threads
    expect_status 101
    expect "nothing on stdout" test ! -s "$work/out"
    ;;
*)
    echo "no such case: $case_name"
    exit 2
    ;;
esac

if ! sum_up "$case_name"; then
    echo "--- stdout"; head -c 4000 "$work/out" 2>/dev/null
    echo "--- stderr"; head -c 4000 "$work/err" 2>/dev/null
    exit 1
fi
