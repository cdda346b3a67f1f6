#!/usr/bin/env bash
# Tests the web build in Debian's Chromium (headless), driven by Playwright:
#  - the demo's tour (demo/tour.input) played through the page matches the
#    native headless run's screenshot of the same frame, pixel for pixel (or the
#    report lists the pixels that differ);
#  - a save made in the page survives a reload, and the title then shows it as
#    the native player does;
#  - the figures: update+draw time per frame and the frame rate, the time from
#    load to the title, and the compressed size of Game.wasm + Game.js.
# Run ./scripts/build-web.sh first. The report goes to build-web/test/report.txt.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
cache="${GAME_WEB_CACHE:-$HOME/.cache/game-web}"
build="${GAME_WEB_BUILD:-$here/build-web}"
native="${GAME_NATIVE_BUILD:-$here/build-rel}"
www="$build/www"
out="$build/test"
frames="${GAME_WEB_TOUR_FRAMES:-630}"
port="${GAME_WEB_PORT:-8765}"

if [ ! -f "$www/Game.wasm" ] || [ ! -x "$native/Game" ]; then
  echo "test-web: run ./scripts/build-web.sh first" >&2
  exit 1
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
need=()
for p in chromium imagemagick python3 nodejs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ! command -v npm >/dev/null; then need+=(npm); fi
if [ ${#need[@]} -gt 0 ]; then
  echo "test-web: installing ${need[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi
# Playwright's driver only: it drives the system's Chromium and downloads no browser.
if [ ! -d "$cache/node/node_modules/playwright-core" ]; then
  mkdir -p "$cache/node"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$cache/node" --no-audit --no-fund playwright-core >/dev/null
fi

rm -rf "$out" && mkdir -p "$out/site" "$out/native"
cp -r "$www"/. "$out/site/"
cp "$here/demo/tour.input" "$out/site/tour.input"
save_input='30 press Z\n110 press Z\n140 press Z\n170 down DOWN\n178 up DOWN\n200 press Z\n230 press Z\n260 press Z\n'
printf "$save_input" >"$out/site/save.input"
printf '# nothing pressed: the title screen\n' >"$out/site/title.input"

# The native player's screenshots of the same runs (on copies of the packed game).
game="$native/demo/game-packed"
rm -rf "$out/native/tour" "$out/native/save"
cp -r "$game" "$out/native/tour"
"$native/Game" --headless --game "$out/native/tour" --frames "$frames" --input "$here/demo/tour.input" \
  --screenshot "$frames:$out/native/tour-$frames.png" 2>"$out/native/tour.log"
cp -r "$game" "$out/native/save"
"$native/Game" --headless --game "$out/native/save" --frames 290 --input "$out/site/save.input" 2>"$out/native/save.log"
"$native/Game" --headless --game "$out/native/save" --frames 40 --input "$out/site/title.input" \
  --screenshot "40:$out/native/title-40.png" 2>>"$out/native/save.log"

# A local server on the loopback address only, ended when the test ends.
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/site" >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if python3 -c "import urllib.request,sys; urllib.request.urlopen('http://127.0.0.1:$port/files.json')" 2>/dev/null; then break; fi
  sleep 0.1
done

status=0
NODE_OPTIONS= NODE_PATH="$cache/node/node_modules" node "$here/scripts/test-web-driver.cjs" \
  "http://127.0.0.1:$port" "$out" "$frames" || status=1

# Pixels: the page's screenshots against the native ones.
compare_png() {  # NAME NATIVE WEB
  local diff
  if [ ! -f "$3" ]; then
    echo "FAIL $1: the page wrote no screenshot" | tee -a "$out/report.txt"
    status=1
    return
  fi
  diff=$(compare -metric AE "$2" "$3" "$out/$1-diff.png" 2>&1 >/dev/null || true)
  if [ "$diff" = "0" ]; then
    echo "$1: identical pixels ($2 and $3)" | tee -a "$out/report.txt"
  else
    echo "$1: $diff pixels differ; the first ones (x,y: native -> web) are in $out/$1-pixels.txt" | tee -a "$out/report.txt"
    python3 - "$2" "$3" >"$out/$1-pixels.txt" <<'PY' || true
import subprocess, sys
def pixels(p):
    out = subprocess.run(["convert", p, "-depth", "8", "txt:-"], capture_output=True, text=True).stdout
    return {l.split(":")[0]: l.split()[2] for l in out.splitlines()[1:]}
a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
diffs = [(k, a[k], b.get(k)) for k in a if a[k] != b.get(k)]
for k, x, y in diffs[:200]:
    print(k, x, "->", y)
PY
    status=1
  fi
}
compare_png tour "$out/native/tour-$frames.png" "$out/web-tour-$frames.png"
compare_png title-with-save "$out/native/title-40.png" "$out/web-title-40.png"

# Size of what a browser downloads for the player, compressed as servers send it.
wasm=$(gzip -9 -c "$www/Game.wasm" | wc -c)
js=$(gzip -9 -c "$www/Game.js" | wc -c)
total=$((wasm + js))
echo "size: Game.wasm + Game.js gzip -9: $((total / 1024)) KiB (wasm $((wasm / 1024)) KiB, js $((js / 1024)) KiB; limit 8192 KiB)" | tee -a "$out/report.txt"
[ "$total" -lt $((8 * 1024 * 1024)) ] || status=1
if grep -q "^FAIL" "$out/report.txt"; then status=1; fi
echo "test-web: report in $out/report.txt"
if [ $status -eq 0 ]; then echo "test-web: passed"; else echo "test-web: FAILED"; fi
exit $status
