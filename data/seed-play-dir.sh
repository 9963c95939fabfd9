#!/bin/sh
# Sets up a game directory for a local game at this terminal:
#   sh data/seed-play-dir.sh DATA_DIR PLAY_DIR
# A first run makes the directory with everything a BBS would leave there; a
# later run keeps what is there (the high scores above all) and only brings
# the screen files up to date, so new art shows.
set -eu

if [ $# -ne 2 ]; then
  echo "usage: sh seed-play-dir.sh DATA_DIR PLAY_DIR" >&2
  exit 2
fi
data=$1
play=$2

sh "$(dirname "$0")/install-game-files.sh" "$data" "$play"

# DOS text files: every line ends in CR LF.
crlf() {
  for line in "$@"; do
    printf '%s\r\n' "$line"
  done
}

if [ ! -e "$play/fizzwell.cfg" ]; then
  # Node, drop-file directory, drop-file type, plain and ANSI bulletins.
  crlf 1 . DOOR.SYS BULLETIN.TXT BULLETIN.ANS >"$play/fizzwell.cfg"
fi

if [ ! -e "$play/DOOR.SYS" ]; then
  # GAP/PCBoard layout. COM0: is a local caller: no serial line, the
  # keyboard and screen here. Line 10 is the caller's name, 15 the
  # security level, 19 the minutes left, 20 GR for ANSI colour.
  caller=${USER:-$(id -un)}
  crlf \
    'COM0:' 38400 8 1 38400 Y Y Y Y \
    "$caller" 'Local Town' 000-000-0000 000-000-0000 ' ' \
    100 1 "$(date +%m-%d-%y)" 3600 60 GR 25 \
    >"$play/DOOR.SYS"
fi
