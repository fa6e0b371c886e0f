#!/bin/sh
# refuse_by_limit.sh threads PROGRAM [ARG...]: runs PROGRAM with new threads
# refused by the kernel's limit on a user's processes and threads, where the
# refusing helper's seccomp filter cannot refuse them: under qemu-user, whose
# own clone the filter would refuse (qemu then aborts), and for a program
# whose calls the filter does not know (32-bit x86).
#
# PROGRAM runs as nobody (root is not held to the limit), limited to two:
# under qemu-user the emulator's own thread takes the second, so the
# program's first spawn fails; natively its second does. The limit counts
# every process of the user, so one such run goes at a time on the machine,
# whichever tree or check starts it: each holds a lock while it runs.
[ "$1" = threads ] || { echo "refuse_by_limit.sh: only threads" >&2; exit 2; }
shift
exec flock "${TMPDIR:-/tmp}/montecarlo-pi-nobody-nproc.lock" \
    setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc=2 "$@"
