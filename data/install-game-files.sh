#!/bin/sh
# Puts the files every game directory needs beside the door:
#   sh data/install-game-files.sh DATA_DIR GAME_DIR
# The screen files are brought up to date; the data file and the high-score
# table are only made when missing, so the month's scores are kept.
set -eu

if [ $# -ne 2 ]; then
  echo "usage: sh install-game-files.sh DATA_DIR GAME_DIR" >&2
  exit 2
fi
data=$1
game=$2

mkdir -p "$game"

# The door marks a screen file read-only while it shows it; remove before copying.
for screen in '!FIZZ11a.ASC' '!fizz11c.asc' '!FIZZ11b.ASC'; do
  rm -f "$game/$screen"
  cp "$data/$screen" "$game/$screen"
done

[ -e "$game/!fizz11.dat" ] || cp "$data/!fizz11.dat" "$game/!fizz11.dat"
[ -e "$game/!FIZZ10.DAT" ] || : >"$game/!FIZZ10.DAT"
