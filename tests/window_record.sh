#!/bin/bash
# The window keeps a round as a replay with no flag: under a virtual display a round is played
# by mouse (play, the tutorial's tap, then nothing: the fence takes its six hits), and the replay
# left in replays/ beside the save plays again headless to the results the save recorded.
# Usage: window_record.sh RIVETFALL WORK. Exits 77 (skipped) without xvfb-run or xdotool.
set -u
rivetfall=$1
work=$2
if [ "${3:-}" != --inside ]; then
    for tool in xvfb-run xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed (apt-get install xvfb xdotool)"
            exit 77
        fi
    done
    rm -rf "$work"
    mkdir -p "$work/save"
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$rivetfall" "$work" --inside
fi

fail() {
    echo "window_record: $*" >&2
    [ -n "${game:-}" ] && kill "$game" 2>/dev/null
    exit 1
}
# The mouse is slot 0, as a finger: pressed, held a moment, released.
tap() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

SDL_AUDIODRIVER=dummy "$rivetfall" --profile linux --scale 1 --seed 4 --save-dir "$work/save" \
    >"$work/game.out" 2>&1 &
game=$!
window=$(timeout 10 xdotool search --sync --name '^Rivetfall$' | head -1)
[ -n "$window" ] || fail "no window appeared: $(cat "$work/game.out")"
# The title's buttons settle in about two seconds; the intro after play takes about eight.
sleep 3
tap 160 390 # play
sleep 9
tap 160 60 # the tutorial's tap
sleep 2
tap 160 60 # once more, in case the intro ran long: above the roof line it is one throw
# The idle round ends when the fence is spent; the replay is kept as the game-over panel opens.
for _ in $(seq 1 60); do
    kept=$(ls "$work/save/replays/"*.rfr 2>/dev/null)
    [ -n "$kept" ] && break
    kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$work/game.out")"
    sleep 1
done
[ -n "$kept" ] || fail "no replay was kept within a minute of play"
sleep 1
kill -TERM "$game"
wait "$game" || fail "the window ended with status $?: $(cat "$work/game.out")"
game=
[ "$(echo "$kept" | wc -l)" = 1 ] || fail "more than one replay: $kept"
others=$(ls -A "$work/save/replays" | grep -v '\.rfr$')
[ -z "$others" ] || fail "replays/ holds more than replays: $others"

head -1 "$kept" | grep -q '"autoplay":false' || fail "the header: $(head -1 "$kept")"
verdict=$("$rivetfall" --headless --replay "$kept") || fail "the replay does not verify: $verdict"
echo "$verdict" | grep -q '"verified":true' || fail "the replay does not verify: $verdict"
# The round's time as the save recorded it is the replay's.
saved=$(sed -n 's/^time_survived=//p' "$work/save/rivetfall.vk")
claimed=$(head -1 "$kept" | sed 's/.*"round_time":\([^,}]*\).*/\1/')
[ -n "$saved" ] || fail "the save recorded no round: $(cat "$work/save/rivetfall.vk")"
awk -v a="$saved" -v b="$claimed" 'BEGIN { d = a - b; exit !(d < 1e-9 && d > -1e-9) }' ||
    fail "the save recorded $saved s, the replay $claimed s"
echo "window_record: $(basename "$kept") verified, $verdict"
