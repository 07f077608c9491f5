#!/bin/sh
# A replay watched in a window on a virtual display (Xvfb): recorded headless, stepped to 8x by
# the right arrow, played to its end with the results it recorded, and closed by Escape, the save
# folder untouched; the same replay with forged results is told as one that did not play so.
# Usage: watch_window.sh RIVETFALL WORK. Exits 77 (skipped) without xvfb-run or xdotool.
set -eu
rivetfall=$1 work=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work/save"
save=$work/save
cat > "$work/round.rfs" <<'SCRIPT'
wait 130
tap 160 390
until control_game.state == "tutorial" max 3000
tap 160 60
until control_game.state == "game over" max 36000
SCRIPT
"$rivetfall" --headless --seed 2 --save-dir "$save" --record --script "$work/round.rfs"
replay=$(ls "$save"/replays/*.rfr)
# What watching may not touch, though it is given the folder: the save, its lock, the replays.
listing() { (cd "$save" && find . -exec stat -c '%n %s %Y' {} + | sort); }
before=$(listing)

# Watches $1 in a window at 8x until its end says $2 (on either stream), then closes it by Escape.
watch() {
  # shellcheck disable=SC2016 # expanded by the inner shell
  xvfb-run -a -s "-screen 0 800x1100x24" sh -c '
    "$1" --replay "$2" --scale 2 --save-dir "$3" > "$4/watch.out" 2>&1 & game=$!
    # The keys go to the window once it is there (a sanitized build takes seconds to open it).
    timeout 60 xdotool search --sync --name Rivetfall >/dev/null || true
    sleep 1
    xdotool key Right Right Right
    waited=0
    until grep -q "$5" "$4/watch.out" || [ $waited -ge 1200 ]; do
      sleep 0.1; waited=$((waited + 1))
    done
    if command -v xwd >/dev/null 2>&1 && command -v xwdtopnm >/dev/null 2>&1; then
      sleep 1; xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$4/watch.png" || true
    fi
    xdotool key Escape
    waited=0
    while kill -0 $game 2>/dev/null && [ $waited -lt 50 ]; do sleep 0.1; waited=$((waited + 1)); done
    if kill -0 $game 2>/dev/null; then echo "Escape did not close the window"; kill $game; exit 1; fi
    wait $game' watch "$rivetfall" "$1" "$save" "$work" "$2"
  grep -q "$2" "$work/watch.out" ||
    { echo "watching $1 did not end with: $2"; cat "$work/watch.out"; exit 1; }
}

watch "$replay" "the replay played to its end with the results it recorded"
[ "$(listing)" = "$before" ] || { echo "watching changed the save folder:"; listing; exit 1; }
# Results that the round did not make are told.
sed '1s/"points":\([0-9.]*\)/"points":12345/' "$replay" > "$work/forged.rfr"
cmp -s "$replay" "$work/forged.rfr" && { echo "the header has no points to forge"; exit 1; }
watch "$work/forged.rfr" "did not play as it was recorded: points is"
echo "watched to the end at 8x and closed by Escape, the save folder as it was; forged results told"
