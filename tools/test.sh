#!/usr/bin/env bash
# Sets up, builds and runs every test (the editor tests under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/build.sh
cd build
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure --parallel "$(nproc)" --timeout 300
