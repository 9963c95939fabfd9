#!/bin/sh
# start.sh NODE DROPFILE [OPTION...]: one visit of The Fizzwell Stand, for a
# BBS whose door entry has no start-up directory: it runs the door in the
# game directory this script is in, with the node and the drop file the BBS
# put on its command line (and any further options, such as --line).
cd "$(dirname "$0")" || exit 10
if [ $# -lt 2 ]; then
  echo "usage: start.sh NODE DROPFILE [OPTION...]" >&2
  exit 10
fi
node=$1 drop=$2
shift 2
# The program beside the game files (./fizz install), else the installed one.
program=./fizzwell
[ -x "$program" ] || program=fizzwell
exec "$program" fizzwell.cfg --node "$node" --drop-file "$drop" "$@"
