#!/usr/bin/env bash
# Runs a fixture of the Mach-O loader (tests/macho_loader/fixtures/) under
# the tree's launcher, PI_LAUNCHER (split at spaces), and holds its exit
# status and its output, stdout and stderr together, to what is expected,
# a line an argument:
#   fixture_test.sh FIXTURE STATUS LINE...
set -u
fixture=$1 expected_status=$2
shift 2
expected=$(printf '%s\n' "$@")
read -r -a launcher <<<"${PI_LAUNCHER:?no launcher given}"
ulimit -c 0  # a fixture that faults leaves no core file
output=$("${launcher[@]}" "$fixture" 2>&1)
status=$?
# The loader names the program as it was given.
expected=${expected//FIXTURE/$fixture}
if [ "$status" != "$expected_status" ] || [ "$output" != "$expected" ]; then
    printf 'FAILED: %s\nexpected status %s and:\n%s\ngot status %s and:\n%s\n' \
        "$(basename "$fixture")" "$expected_status" "$expected" "$status" "$output"
    exit 1
fi
echo "== $(basename "$fixture"): status $status, output as expected"
