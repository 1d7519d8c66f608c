#!/usr/bin/env bash
# Runs one screen-reader scenario beside the screen reader of a developer who runs the
# tests: a stand-in named orca (Orca looks for other screen readers by that name), of
# the same user, outside the test's session. The scenario must pass, and the stand-in
# must still run, neither stopped nor killed, when it ends.
#   beside_own_orca.sh <path to numeon> <scenario>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($# == 2)) || { echo "usage: $0 <numeon binary> <scenario>" >&2; exit 2; }
command -v pgrep >/dev/null || { echo "pgrep missing (run scripts/bootstrap.sh)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/numeon-own-orca.XXXXXX") || exit 1
stand_in=""
cleanup() {
    [[ -n $stand_in ]] && kill "$stand_in" 2>/dev/null && wait "$stand_in" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
cp "$(command -v sleep)" "$tmp/orca" || exit 1
"$tmp/orca" 600 &
stand_in=$!
for _ in $(seq 100); do
    pgrep -u "$(id -u)" -x orca | grep -qx "$stand_in" && break
    sleep 0.05
done
pgrep -u "$(id -u)" -x orca | grep -qx "$stand_in" || { echo "FAIL: the stand-in is not seen as an Orca" >&2; exit 1; }

bash "$here/run.sh" "$1" "$2"
status=$?
# R, S or D: running or asleep; T is stopped, Z ended.
state=$(sed 's/^.*) \([A-Z]\).*/\1/' "/proc/$stand_in/stat" 2>/dev/null)
if [[ $state != [RSD] ]]; then
    echo "FAIL: the other Orca did not survive the scenario (state: ${state:-gone})" >&2
    exit 1
fi
exit "$status"
