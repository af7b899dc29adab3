#!/usr/bin/env bash
# Installs a build into a fresh prefix and runs what lands there: vidro finds its resources and the demo
# server its data inside that tree alone. Run as install_tree.sh BUILD_DIR.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

printf 'screen\nquit\n' >"$prefix/script"
out=$("$prefix/bin/vidro" --home "$prefix/home" --script "$prefix/script")
grep -qx "scene: Start" <<<"$out" || { echo "vidro showed: $out" >&2; exit 1; }

[ -x "$prefix/bin/vidro-devserver" ] || exit 0
"$prefix/bin/vidro-devserver" --config "$prefix/share/vidro/resources/ConfigFile/NetConfig.json" \
  --port 0 --port-file "$prefix/port" >"$prefix/server.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  [ -s "$prefix/port" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
[ -s "$prefix/port" ] || { echo "the installed demo server did not start:" >&2; cat "$prefix/server.log" >&2; exit 1; }
