#!/usr/bin/env bash
# refuse_by_limit.sh threads [LAUNCHER...] PROGRAM: runs PROGRAM with new
# threads refused by the kernel's limit on a user's processes and threads,
# where the refusing helper's seccomp filter cannot refuse them: under
# qemu-user, whose own clone the filter would refuse (qemu then aborts), and
# for a program whose calls the filter does not know (32-bit x86).
#
# PROGRAM runs as nobody (root is not held to the limit), limited to two:
# under qemu-user the emulator's own thread takes the second, so the
# program's first spawn fails; natively its second does. Where nobody cannot
# read PROGRAM, or a file that the launcher takes (the Mach-O loader under
# qemu-aarch64), as in a checkout in a private folder, a copy of it in a
# folder of its own runs instead. The limit counts every process of the
# user, so one such run goes at a time on the machine, whichever tree or
# check starts it: each holds the one lock,
# /tmp/montecarlo-pi-nobody-nproc.lock, while it runs.
set -u
[ "${1:-}" = threads ] && [ $# -ge 2 ] || { echo "refuse_by_limit.sh: threads [LAUNCHER...] PROGRAM" >&2; exit 2; }
shift
command=("$@")
nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
copy=''
for ((i = 0; i < ${#command[@]}; i++)); do
    [ -f "${command[i]}" ] && ! "${nobody[@]}" test -r "${command[i]}" || continue
    if [ -z "$copy" ]; then
        copy=$(mktemp -d -p /tmp) || exit 2
        trap 'rm -rf "$copy"' EXIT
        chmod 755 "$copy" || exit 2
    fi
    mkdir "$copy/$i" && chmod 755 "$copy/$i" && cp -p "${command[i]}" "$copy/$i/" || exit 2
    command[i]=$copy/$i/$(basename "${command[i]}")
done
flock /tmp/montecarlo-pi-nobody-nproc.lock "${nobody[@]}" prlimit --nproc=2 "${command[@]}"
