#!/bin/sh
# Puts the files every game directory needs beside the door:
#   sh data/install-game-files.sh DATA_DIR GAME_DIR
# The screen files are brought up to date; the data file, the high-score
# table, the logs and the table's lock are only made when missing, so the
# month's scores and the records are kept. In a group-writable game directory
# (nodes running as different users of one group) the files the nodes write
# are made readable and writable for the group.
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
for shared in 'PROG_ERR.LOG' 'KV_Debug.Log' '!FIZZ10.LCK'; do
  [ -e "$game/$shared" ] || [ -L "$game/$shared" ] || : >"$game/$shared"
done
if [ -n "$(find "$game" -maxdepth 0 -perm -g+w)" ]; then
  for shared in '!FIZZ10.DAT' 'PROG_ERR.LOG' 'KV_Debug.Log' '!FIZZ10.LCK'; do
    [ -L "$game/$shared" ] || chmod g+rw "$game/$shared"
  done
fi
