#!/usr/bin/env bash
# Sets up what is missing, builds Numeon in build/ (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/numeon "$@"
