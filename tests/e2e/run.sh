#!/usr/bin/env bash
# Runs one end-to-end scenario against the program: run.sh <path to numeon> <scenario>.
# Needs no display of its own: it starts a private X server and stops everything it
# started on exit.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"
source "$here/scenarios.sh"

(($# == 2)) || { echo "usage: $0 <numeon binary> <scenario>" >&2; exit 2; }
e2e_binary=$1
e2e_scenario=$2
declare -F "scenario_$e2e_scenario" >/dev/null || { echo "no scenario '$e2e_scenario'" >&2; exit 2; }
[[ -x $e2e_binary ]] || fail "no program at $e2e_binary"
unset DISPLAY QT_QPA_PLATFORM
e2e_require_tools
e2e_start_x
"scenario_$e2e_scenario"
e2e_report
