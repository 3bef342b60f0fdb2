#!/bin/sh
# Starts the show in its folder, where it finds its pictures and its song.
# The folders are found from where this script lies, so an unpacked copy of
# the package runs as well as an installed one.
prefix=$(dirname "$(readlink -f "$0")")/..
cd "$prefix/share/games/glimmerhorn" || exit 1
exec "$prefix/lib/games/glimmerhorn/glimmerhorn" "$@"
