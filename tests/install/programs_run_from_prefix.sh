#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix: every program runs from
# there, with its man page, and the desktop files and icons are in place.
#   programs_run_from_prefix.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAILED: $*"; exit 1; }
expect_file() { [ -s "$prefix/$1" ] || fail "missing $1"; }

expect_file bin/Game
expect_file bin/gamebuild
expect_file share/man/man6/Game.6
expect_file share/man/man1/gamebuild.1
expect_file share/applications/Game.desktop
expect_file share/icons/hicolor/64x64/apps/game.png
grep -q 'integer\\-scale' "$prefix/share/man/man6/Game.6" || fail "Game.6 does not describe the options"

# A game written by the installed gamebuild plays in the installed player.
echo '{"title": "Installed"}' > "$prefix/game.json"
"$prefix/bin/gamebuild" "$prefix/game.json" "$prefix/game"
(cd "$prefix" && bin/Game --headless --game game --frames 10 --dump-state state.json)
grep -q '"frame": 10' "$prefix/state.json" || fail "Game did not run 10 frames"
# So does the desktop entry's command, given the game's Game.dat as a file manager gives it.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/Game.desktop")
exec_line=${exec_line//%f/$prefix/game/Game.dat}
(cd / && PATH="$prefix/bin:$PATH" $exec_line --headless --frames 5 --dump-state "$prefix/desktop.json")
grep -q '"frame": 5' "$prefix/desktop.json" || fail "the desktop entry's command did not run the game"
"$prefix/bin/Game" --version | grep -q '^Game [0-9]' || fail "Game --version"

if [ -e "$build/composer/Pastiche" ]; then
    expect_file bin/Pastiche
    expect_file share/man/man1/Pastiche.1
    expect_file share/applications/pastiche.desktop
    expect_file share/icons/hicolor/128x128/apps/pastiche.png
    # Its sample sets are found beside the installed program.
    QT_QPA_PLATFORM=offscreen "$prefix/bin/Pastiche" --set Simple --part 1=blue.png --out "$prefix/sheet.png"
    expect_file sheet.png
fi
echo "installed programs run from $prefix"
