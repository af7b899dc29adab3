#!/usr/bin/env bash
# Installs a build into a fresh prefix and runs what lands there: vidro finds its resources and the demo
# server its data and media scripts inside that tree alone, and the installed app plays the installed
# server's feed. Run as install_tree.sh BUILD_DIR.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

printf 'screen\nquit\n' >"$prefix/script"
out=$("$prefix/bin/vidro" --home "$prefix/home" --script "$prefix/script")
grep -qx "scene: VESKAppStartScene" <<<"$out" || { echo "vidro showed: $out" >&2; exit 1; }

[ -x "$prefix/bin/vidro-devserver" ] || exit 0
# The demo server as the README starts it: the tree's own media scripts make the covers and clips.
"$prefix/bin/vidro-demo-server" --port 0 --port-file "$prefix/port" --media "$prefix/media" \
  >"$prefix/server.log" 2>&1 </dev/null &
server=$!
for _ in $(seq 1 1200); do
  [ -s "$prefix/port" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
[ -s "$prefix/port" ] || { echo "the installed demo server did not start:" >&2; cat "$prefix/server.log" >&2; exit 1; }
port=$(cat "$prefix/port")

# A feed clip over HTTP, read by the ffmpeg tool's prober: a picture and a sound track.
streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "http://127.0.0.1:$port/media/lr180.mp4")
[ "$(echo $streams)" = "video audio" ] || { echo "the installed demo's clip has streams: $streams" >&2; exit 1; }

# The installed app against it: past the agreement, the feed plays the server's works.
printf 'wait 0.5\nclick WindowCanvas/VESKLicense/SureBtn\nwait 6\nscreen\nquit\n' >"$prefix/feed.script"
out=$("$prefix/bin/vidro" --home "$prefix/home-feed" --server "http://127.0.0.1:$port" --script "$prefix/feed.script")
grep -q "^feed: 1 of " <<<"$out" || { echo "vidro against the installed demo server showed: $out" >&2; exit 1; }
if grep -q "^GET /media/.* 404$" "$prefix/server.log"; then
  echo "the installed demo server lacks media:" >&2
  grep "^GET /media/.* 404$" "$prefix/server.log" >&2
  exit 1
fi
