#!/usr/bin/env bash
# Sets up, builds and runs every test (the editor tests under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/build.sh
bash tools/run-tests.sh
