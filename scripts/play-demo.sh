#!/usr/bin/env bash
# Installs what is missing, builds the player and the demo game, and plays it:
# in a window when a display is present, otherwise headless with screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target Game demo
# Play on a copy, so the settings the player writes stay out of the build.
rm -rf build/demo-play && cp -r build/demo/game build/demo-play
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/Game --game build/demo-play "$@"
fi
out=build/demo-screenshots
mkdir -p "$out"
./build/Game --headless --game build/demo-play --frames 690 \
  --input demo/tour.input \
  --screenshot "60:$out/frame-060.png" --screenshot "290:$out/frame-290.png" \
  --screenshot "410:$out/frame-410.png" --screenshot "630:$out/frame-630.png" \
  --dump-state "$out/state.json" "$@"
echo "No display found: the demo ran headless."
echo "Screenshots: $out/frame-060.png, $out/frame-290.png, $out/frame-410.png, $out/frame-630.png"
echo "Game state:  $out/state.json"
