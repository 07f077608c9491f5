#!/usr/bin/env bash
# Makes the README's screenshots and animated round with the headless runner.
# usage: tools/make_screenshots.sh [BUILD_DIR]   (needs ImageMagick's convert for the animation)
set -euo pipefail
build="${1:-build}"
game="$(cd "$build" && pwd)/rivetfall"
ui_tests="$(cd "$build" && pwd)/tests/test_ui"
out="$(cd "$(dirname "$0")/.." && pwd)/docs/images"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
run() { "$game" --headless --seed 5 --profile android --display 1080x1920 --save-dir "$work" --script - "$@"; }

# Title, shop (locked, unlocked, coming soon).
run <<'S'
wait 130
shot title.png
tap 220 537
wait 130
shot shop_unlocked.png
tap 242 537
wait 2
shot shop_locked.png
tap 78 537
tap 78 537
wait 2
shot shop_coming_soon.png
S

# A round: play, intro, tutorial, then taps and slides, then the game-over panel.
rm -f rivetfall.vk
{
    echo "wait 130"; echo "tap 160 479"; echo "until control_game.state == tutorial max 1000"
    echo "wait 20"; echo "shot tutorial.png"; echo "tap 160 60"
    for i in $(seq 1 12); do
        echo "down 1 $((100 + (i * 47) % 140)) 400"; echo "wait 25"; echo "up 1 $((100 + (i * 47) % 140)) 400"
        echo "tap $((120 + (i * 31) % 90)) 60"; echo "wait 30"
    done
    echo "shot round.png"
    for f in $(seq -w 0 59); do echo "wait 3"; echo "shot anim_$f.png"; done
    echo "set barrier.energy 0"; echo "until player.dead == 1 max 4000"; echo "wait 130"; echo "shot game_over.png"
} > round.rfs
run < round.rfs

# Every character and baddie kind, both facings.
run <<'S'
set camera.y 160
set player.tutorial 0
create bot_mr_mayor 180 200
create bot_ms_may 220 200
create bot_zombie 260 200
create bot_pepper_pulse 300 200
create bot_tmnt_red 340 200
create bot_bacon 380 200
create bot_drop_bass 420 200
create baddie_rhino 190 420 bot_scale_x=1 bot_offset_x=3
create baddie_jason_bot 250 420 bot_scale_x=1 bot_offset_x=3
create baddie_zombie 310 420 bot_scale_x=1 bot_offset_x=3
create baddie_filthy_rich 370 420 bot_scale_x=1 bot_offset_x=3
create baddie_random 430 420 bot_scale_x=1 bot_offset_x=3
create baddie_rhino 190 500 bot_scale_x=-1 bot_offset_x=-3
create baddie_jason_bot 250 500 bot_scale_x=-1 bot_offset_x=-3
create baddie_zombie 310 500 bot_scale_x=-1 bot_offset_x=-3
create baddie_filthy_rich 370 500 bot_scale_x=-1 bot_offset_x=-3
create baddie_random 430 500 bot_scale_x=-1 bot_offset_x=-3
set control_game.pause 1
wait 2
shot cast.png
S

# The scores service's board page: the runner has no scores service, so the page's unit test
# draws it, with fixed boards of its own.
RF_BOARD_SHOTS="$work" "$ui_tests" --gtest_filter='board_pages_test.each_page_draws_its_own_board' >/dev/null
cp week_around.png "$out/boards.png"

cp title.png tutorial.png round.png game_over.png shop_locked.png shop_unlocked.png shop_coming_soon.png "$out/"
convert cast.png -crop 320x400+0+0 +repage "$out/cast.png"
if command -v convert >/dev/null; then
    convert -delay 5 -loop 0 anim_*.png -layers Optimize "$out/round.gif"
fi
echo "wrote $(ls "$out" | wc -l) images to $out"
