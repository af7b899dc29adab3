#!/usr/bin/env bash
# Makes the start scene's logo clips with the ffmpeg tool: make_logo_clips.sh FFMPEG OUTPUT_FOLDER.
# Each clip is 3 s: the name over a slow gradient, a line beneath in the clip's language, a soft tone,
# fading in and out. Written under a temporary name and renamed, so a reader never finds half a clip.
set -euo pipefail
ffmpeg=$1
out=$2
mkdir -p "$out"
font=""
for f in /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$(dirname "$0")/../resources/fonts/wqy-microhei.ttc"; do
  [ -f "$f" ] && { font=$f; break; }
done

clip() {
  local file=$1 line=$2 text="" tmp
  if [ -n "$font" ]; then
    text=",drawtext=fontfile=$font:text=VIDRO:fontsize=96:fontcolor=white:x=(w-tw)/2:y=(h-th)/2-30"
    text+=",drawtext=fontfile=$font:text=$line:fontsize=30:fontcolor=0xC8D2FF:x=(w-tw)/2:y=(h/2)+50"
  fi
  tmp=$(mktemp "$out/.logo.XXXXXX.mp4")
  local video="gradients=s=640x360:r=25:d=3:c0=0x101428:c1=0x1E3A8A:speed=0.02${text},fade=t=in:st=0:d=0.5,fade=t=out:st=2.5:d=0.5,format=yuv420p"
  local audio="sine=frequency=523:duration=3,volume=0.15,afade=t=in:st=0:d=0.4,afade=t=out:st=2.2:d=0.8"
  if ! "$ffmpeg" -nostdin -loglevel error -y -f lavfi -i "$video" -f lavfi -i "$audio" -c:v libx264 -pix_fmt yuv420p \
      -c:a aac -shortest -movflags +faststart "$tmp" 2>/dev/null; then
    "$ffmpeg" -nostdin -loglevel error -y -f lavfi -i "$video" -f lavfi -i "$audio" -c:v mpeg4 -q:v 4 -c:a aac \
      -shortest "$tmp"
  fi
  chmod 644 "$tmp"
  mv -f "$tmp" "$out/$file"
}

clip Logo.mp4 "沉浸式 VR 影像"
clip Logo_en.mp4 "Immersive VR video"
