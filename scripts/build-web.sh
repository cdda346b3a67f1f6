#!/usr/bin/env bash
# Builds the player for web browsers (WebAssembly) and writes a folder that any
# static web server can serve: the page, Game.js, Game.wasm and the packed demo.
#
#   ./scripts/build-web.sh                          libraries (once), the player, the demo's folder
#   ./scripts/build-web.sh --libs                   only the libraries
#   ./scripts/build-web.sh --game DIR --out OUT     the folder of another packed game
#
# The libraries come from Debian's own source packages (apt-get source), built
# with Emscripten into a cache outside the checkout, ${GAME_WEB_CACHE} (default
# ~/.cache/game-web); a library already built there is skipped. Nothing is
# downloaded from anywhere but Debian's archive.
#
# Environment: GAME_WEB_CACHE (library cache), GAME_WEB_BUILD (player build folder,
# default build-web), GAME_WEB_JOBS (parallel jobs for the player, default 2),
# GAME_WEB_LIB_JOBS (for the libraries, default 1; they are built at low priority).
set -euo pipefail

only_libs=0
game_dir=""
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --libs) only_libs=1 ;;
    --game) game_dir="$2"; shift ;;
    --out) out="$2"; shift ;;
    *) echo "usage: $0 [--libs] [--game DIR] [--out DIR]" >&2; exit 2 ;;
  esac
  shift
done

here="$(cd "$(dirname "$0")/.." && pwd)"
cache="${GAME_WEB_CACHE:-$HOME/.cache/game-web}"
build="${GAME_WEB_BUILD:-$here/build-web}"
jobs="${GAME_WEB_JOBS:-2}"
libjobs="${GAME_WEB_LIB_JOBS:-1}"
prefix="$cache/prefix"
src="$cache/src"
logs="$cache/logs"
mkdir -p "$prefix" "$src" "$logs"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# --- Tools -------------------------------------------------------------------
need=()
for p in emscripten dpkg-dev cmake ninja-build meson make pkg-config python3 libtool autoconf automake; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
# apt-get source needs a deb-src entry for the suite the machine runs.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  echo "build-web: adding a deb-src entry for $suite"
  $SUDO tee /etc/apt/sources.list.d/game-web-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update
elif [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "build-web: installing ${need[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi

# Debian's Emscripten runs its JavaScript tools with the node it finds; a node
# from elsewhere does not search Debian's module folder, so name it.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Configure checks run their test programs under node (CMake's type sizes):
# Emscripten's default node flags and its use of fetch predate current node.
export NODE_OPTIONS="--no-experimental-fetch"
node_js="$(command -v node)"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_LIBDIR="$PKG_CONFIG_PATH"
export EM_PKG_CONFIG_PATH="$PKG_CONFIG_PATH"
export EM_PKG_CONFIG_LIBDIR="$PKG_CONFIG_PATH"
export CFLAGS="-O2 -I$prefix/include"
export CXXFLAGS="-O2 -I$prefix/include"
export LDFLAGS="-L$prefix/lib"

# --- Libraries -----------------------------------------------------------------
# fetch PACKAGE: unpacks Debian's source package (with Debian's patches) into
# $src/PACKAGE and prints that folder.
fetch() {
  local pkg="$1" dir="$src/$1"
  if [ ! -d "$dir" ]; then
    local tmp="$src/.fetch-$pkg"
    rm -rf "$tmp" && mkdir -p "$tmp"
    if ! (cd "$tmp" && apt-get source -qq "$pkg" >"$logs/$pkg.fetch.log" 2>&1); then
      # Some mirrors serve a source package's tarball but not its old-style
      # .diff.gz (Debian's packaging only): then the tarball alone is the source.
      local orig
      orig="$(find "$tmp" -maxdepth 1 -name '*.orig.tar.*' | head -1)"
      if [ -z "$orig" ]; then
        echo "build-web: apt-get source $pkg failed, see $logs/$pkg.fetch.log" >&2
        return 1
      fi
      echo "build-web: $pkg: Debian's diff could not be fetched; building its source tarball" >&2
      find "$tmp" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
      tar -xf "$orig" -C "$tmp" || return 1
    fi
    local unpacked
    unpacked="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$unpacked" "$dir" || return 1
    rm -rf "$tmp"
  fi
  echo "$dir"
}

# cmake_lib PACKAGE -- CMAKE-OPTIONS...
cmake_lib() {
  local pkg="$1"; shift; shift
  local dir; dir="$(fetch "$pkg")" || return 1
  nice -n 19 emcmake cmake -S "$dir" -B "$dir/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$node_js" \
    "$@" >"$logs/$pkg.log" 2>&1 &&
    nice -n 19 cmake --build "$dir/build-web" -j"$libjobs" >>"$logs/$pkg.log" 2>&1 &&
    cmake --install "$dir/build-web" >>"$logs/$pkg.log" 2>&1
}

# configure_lib PACKAGE -- CONFIGURE-OPTIONS...
configure_lib() {
  local pkg="$1"; shift; shift
  local dir; dir="$(fetch "$pkg")" || return 1
  (
    cd "$dir" || exit 1
    if [ ! -x configure ]; then autoreconf -fi >"$logs/$pkg.log" 2>&1 || exit 1; fi
    nice -n 19 emconfigure ./configure --host="${host:-wasm32-unknown-emscripten}" --prefix="$prefix" \
      --disable-shared --enable-static "$@" >>"$logs/$pkg.log" 2>&1 &&
      nice -n 19 emmake make -j"$libjobs" >>"$logs/$pkg.log" 2>&1 &&
      emmake make install >>"$logs/$pkg.log" 2>&1
  )
}

# meson_lib PACKAGE -- MESON-OPTIONS...
meson_lib() {
  local pkg="$1"; shift; shift
  local dir; dir="$(fetch "$pkg")" || return 1
  printf '%s\n' "[binaries]" "c = 'emcc'" "cpp = 'em++'" "ar = 'emar'" "ranlib = 'emranlib'" \
    "pkgconfig = 'pkg-config'" "[host_machine]" "system = 'emscripten'" "cpu_family = 'wasm32'" \
    "cpu = 'wasm32'" "endian = 'little'" >"$cache/emscripten.cross"
  rm -rf "$dir/build-web"
  nice -n 19 meson setup "$dir/build-web" "$dir" --cross-file "$cache/emscripten.cross" --prefix "$prefix" \
    --libdir lib --buildtype release --default-library static "$@" >"$logs/$pkg.log" 2>&1 &&
    nice -n 19 ninja -C "$dir/build-web" -j"$libjobs" >>"$logs/$pkg.log" 2>&1 &&
    ninja -C "$dir/build-web" install >>"$logs/$pkg.log" 2>&1
}

# lib NAME COMMAND...: runs COMMAND unless NAME was built before. A lock per
# library lets several runs share the cache (GAME_WEB_ONLY="a b" builds only
# those, so that independent libraries can be built side by side).
lib() {
  local name="$1"; shift
  if [ -n "${GAME_WEB_ONLY:-}" ] && [[ " $GAME_WEB_ONLY " != *" $name "* ]]; then return; fi
  exec 9>"$prefix/.lock-$name"
  flock 9
  if [ -f "$prefix/.built-$name" ]; then exec 9>&-; return; fi
  echo "build-web: building $name (log: $logs/$name.log)"
  local start=$SECONDS
  if ! "$@"; then
    echo "build-web: $name failed; the end of its log:" >&2
    tail -30 "$logs/$name.log" >&2 || true
    exit 1
  fi
  touch "$prefix/.built-$name"
  exec 9>&-
  echo "build-web: $name built in $((SECONDS - start)) s"
}

# libdeflate has a plain Makefile.
build_libdeflate() {
  local dir; dir="$(fetch libdeflate)" || return 1
  nice -n 19 emmake make -C "$dir" -j"$libjobs" CC=emcc AR=emar libdeflate.a >"$logs/libdeflate.log" 2>&1 &&
    install -m 644 "$dir/libdeflate.a" "$prefix/lib/" && install -m 644 "$dir/libdeflate.h" "$prefix/include/"
}

build_zlib() {
  local dir; dir="$(fetch zlib)" || return 1
  (cd "$dir" && nice -n 19 emconfigure ./configure --static --prefix="$prefix" >"$logs/zlib.log" 2>&1 &&
     nice -n 19 emmake make -j"$libjobs" libz.a >>"$logs/zlib.log" 2>&1 &&
     emmake make install >>"$logs/zlib.log" 2>&1)
}

lib zlib build_zlib
lib libpng1.6 cmake_lib libpng1.6 -- -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
lib libjpeg-turbo cmake_lib libjpeg-turbo -- -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JAVA=OFF
lib libsdl2 cmake_lib libsdl2 -- -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
  -DSDL_TESTS=OFF -DSDL_INSTALL_TESTS=OFF
lib libsdl2-image cmake_lib libsdl2-image -- -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
  -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$prefix/include"
lib pixman meson_lib pixman -- -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled -Dtests=disabled \
  -Dloongson-mmi=disabled -Dmmx=disabled -Dsse2=disabled -Dssse3=disabled -Dvmx=disabled -Darm-simd=disabled \
  -Dneon=disabled -Da64-neon=disabled -Diwmmxt=disabled -Dmips-dspr2=disabled -Dgnu-inline-asm=disabled \
  -Dtimers=false -Dgnuplot=false
lib freetype cmake_lib freetype -- -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
lib libogg cmake_lib libogg -- -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
lib libvorbis cmake_lib libvorbis -- -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"
lib speexdsp configure_lib speexdsp -- --disable-examples --disable-neon --disable-sse
lib libdeflate build_libdeflate
lib mbedtls cmake_lib mbedtls -- -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF
lib libzip cmake_lib libzip -- -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=ON \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF \
  -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DMbedTLS_INCLUDE_DIR="$prefix/include" -DMbedTLS_LIBRARY="$prefix/lib/libmbedcrypto.a"
# Their configure scripts predate Emscripten's name: a 32-bit host stands in.
host=i686-pc-linux-gnu lib mpg123 configure_lib mpg123 -- --with-cpu=generic_fpu --disable-modules --with-default-audio=dummy \
  --with-audio=dummy --disable-components --enable-libmpg123
host=i686-pc-linux-gnu lib lame configure_lib lame -- --disable-frontend --disable-decoder --disable-gtktest
lib libsndfile cmake_lib libsndfile -- -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF \
  -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=ON -DINSTALL_MANPAGES=OFF -DBUILD_REGTEST=OFF -DENABLE_PACKAGE_CONFIG=ON \
  -Dmpg123_INCLUDE_DIR="$prefix/include" -Dmpg123_LIBRARY="$prefix/lib/libmpg123.a" \
  -Dmp3lame_INCLUDE_DIR="$prefix/include" -Dmp3lame_LIBRARY="$prefix/lib/libmp3lame.a"

# Header-only libraries the player compiles with, from the machine's own packages.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"

echo "build-web: libraries ready in $prefix"
if [ "$only_libs" = 1 ]; then exit 0; fi

# --- The packed demo (native build: the authoring tool packs it) -------------
# GAME_BUILD_LOCK names a lock file that queues builds on a shared machine.
locked() {
  if [ -n "${GAME_BUILD_LOCK:-}" ]; then flock "$GAME_BUILD_LOCK" "$@"; else "$@"; fi
}
native="${GAME_NATIVE_BUILD:-$here/build-rel}"
if [ -z "$game_dir" ]; then
  "$here/scripts/setup.sh"
  cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_BENCH=ON -DGAME_BUILD_TESTS=OFF \
    -DGAME_BUILD_COMPOSER=OFF >/dev/null
  locked nice cmake --build "$native" --target Game demo
  game_dir="$native/demo/game-packed"
fi
[ -n "$out" ] || out="$build/www"
if [ ! -f "$game_dir/Game.dat" ]; then echo "build-web: no Game.dat in $game_dir" >&2; exit 1; fi

# --- The player ----------------------------------------------------------------
emcmake cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF \
  -DGAME_BUILD_COMPOSER=OFF -DGAME_BUILD_BENCH=OFF -DGAME_WEB_PREFIX="$prefix" >/dev/null
locked nice cmake --build "$build" --target Game -j"$jobs"

# --- The folder: page, player, packed game, fonts ----------------------------
rm -rf "$out"
mkdir -p "$out/game" "$out/fonts"
cp "$here"/web/index.html "$here"/web/game.css "$here"/web/game.js "$build/Game.js" "$build/Game.wasm" "$out/"
# Only what a packed game needs: Game.dat, Game.ini and the archives.
(cd "$game_dir" && find . -maxdepth 2 -type f \( -iname 'Game.dat' -o -iname 'Game.ini' -o -iname '*.zolt' \) \
  -printf '%P\n') | while read -r f; do
  mkdir -p "$out/game/$(dirname "$f")"
  cp "$game_dir/$f" "$out/game/$f"
done
# The stock Japanese face the player falls back on (fontconfig finds it natively).
for f in ${GAME_WEB_FONTS:-/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf}; do cp "$f" "$out/fonts/"; done
python3 - "$out" <<'PY'
import json, os, sys
out = sys.argv[1]
def files(sub):
    base = os.path.join(out, sub)
    return [{"name": os.path.relpath(os.path.join(d, f), base).replace(os.sep, "/"),
             "size": os.path.getsize(os.path.join(d, f))}
            for d, _, fs in sorted(os.walk(base)) for f in sorted(fs)]
with open(os.path.join(out, "files.json"), "w") as f:
    json.dump({"game": files("game"), "fonts": files("fonts")}, f, indent=1)
PY
echo "build-web: the web folder is $out"
echo "build-web: serve it with any static web server, e.g. (cd $out && python3 -m http.server 8000)"
