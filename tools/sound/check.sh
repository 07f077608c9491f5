#!/usr/bin/env bash
# Prints level figures for exported sounds and draws spectrograms of the tracks.
# Usage: tools/sound/check.sh DIR   (DIR holds the WAVs from `rivetfall --export-sounds DIR`)
set -euo pipefail
dir=${1:?usage: check.sh DIR}
for f in "$dir"/*.wav; do
  name=$(basename "$f" .wav)
  stats=$(sox "$f" -n stats 2>&1)
  pk=$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")
  rms=$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")
  len=$(awk '/^Length s/ {print $3}' <<<"$stats")
  printf '%-14s length %7s s  peak %6s dB  rms %6s dB' "$name" "$len" "$pk" "$rms"
  if [[ $name == music_* ]]; then
    # The loop seam: levels of the last and the first 10 ms.
    tail_db=$(sox "$f" -n trim -0.01 stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
    head_db=$(sox "$f" -n trim 0 0.01 stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
    printf '  seam: last 10 ms %s dB, first 10 ms %s dB' "$tail_db" "$head_db"
    sox "$f" -n spectrogram -x 1200 -y 513 -z 90 -t "$name" -o "$dir/$name.png"
    sox "$f" -n rate 8k spectrogram -x 1200 -y 400 -z 80 -t "$name 0-4 kHz" -o "$dir/$name.low.png"
  fi
  printf '\n'
done
