#!/usr/bin/env bash
# Takes the picture of the main window used in the documentation:
#   screenshot.sh <numeon binary> <out.png>
# The window as first shown, on a private 96-dpi Xvfb with no window manager (so no
# frame), pointer outside it. Needs ImageMagick's import; not part of the test suite.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"
source "$here/backend_x11.sh"

(($# == 2)) || { echo "usage: $0 <numeon binary> <out.png>" >&2; exit 2; }
e2e_binary=$1
e2e_scenario=screenshot
e2e_backend=x11
command -v import >/dev/null || fail "ImageMagick's import is needed"
unset DISPLAY QT_QPA_PLATFORM
e2e_start
start_app
step "screenshot"
import -window "$main_window" "png:$2" || fail "import failed"
e2e_report
