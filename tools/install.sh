#!/usr/bin/env bash
# Sets up, builds and installs Kestrune.vst3 into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/build.sh
bundle=build/Kestrune_artefacts/Release/VST3/Kestrune.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Kestrune.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Kestrune.vst3"
