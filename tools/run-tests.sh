#!/usr/bin/env bash
# Runs the tests of an existing build (./build) under a virtual X display, which the editor and
# host tests need. Extra arguments go to ctest, e.g. tools/run-tests.sh -R HostedEditor
set -euo pipefail
cd "$(dirname "$0")/../build"

xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
