#!/usr/bin/env bash
# Makes the feed's clips with the ffmpeg tool into a folder, one per video type: 180 and 360 spheres and
# flat screens, each mono, left-right and top-bottom, and the live room's. Every eye's picture carries its
# frame number and a mark of the eye ("L", "R"; "M" for a mono picture) on a colour of its own (left red,
# right blue, mono green), so a look at a frame, or a test reading one, tells the eyes apart. Each clip
# sounds a tone of its own pitch (the PITCH column below), so what is heard names the clip that plays.
# Usage: make_feed_clips.sh DIR [SECONDS [FPS]]; clips that exist already are kept (those of an older
# make, without sound, are made again). A work's resolution levels are clips of their own at other sizes,
# with their level named beside the eye's mark and the pitch of the work, so a switch shows in the picture
# and on the wire, and the sound goes on.
set -euo pipefail
dir=$1
seconds=${2:-4}
fps=${3:-25}
mkdir -p "$dir"
stamp="$dir/.feed-clips-with-sound"
if [ ! -f "$stamp" ]; then
  rm -f "$dir"/{mono,lr,tb}{180,360}.mp4 "$dir"/flat{2d,lr,tb}.mp4 "$dir/live.mp4" \
    "$dir"/{lr180,flat2d}_{hd,fhd}.mp4 "$dir"/lr360_{2k,4k}.mp4
  touch "$stamp"
fi
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
[ -f "$font" ] || font=$(fc-match -f '%{file}' sans 2>/dev/null || true)

# One eye's picture: its colour, a grid to see the projection by, the mark and the frame number.
eye() { # width height colour mark
  echo "color=c=$3:s=$1x$2:r=$fps:d=$seconds,drawgrid=w=$(($1 / 8)):h=$(($2 / 4)):t=2:c=white@0.35,drawtext=fontfile=$font:text='$4 %{frame_num}':fontsize=$(($2 / 5)):fontcolor=white:x=(w-text_w)/2:y=(h-text_h)/2"
}

# name width height packing(none|lr|tb) pitch(Hz) [level]; width and height are one eye's
clip() {
  local out="$dir/$1.mp4" w=$2 h=$3 graph level=${6:+ $6}
  [ -f "$out" ] && return 0
  local left right
  left=$(eye "$w" "$h" 0xB03020 "L$level")
  right=$(eye "$w" "$h" 0x2040B0 "R$level")
  case $4 in
    none) graph="$(eye "$w" "$h" 0x308040 "M$level")" ;;
    lr) graph="$left[l];$right[r];[l][r]hstack" ;;
    tb) graph="$left[l];$right[r];[l][r]vstack" ;;
  esac
  # made beside and renamed, so that a reader at the same time never meets half a clip
  local tmp="$out.$$.tmp.mp4"
  graph+="[v];sine=frequency=$5:sample_rate=48000:duration=$seconds,volume=0.2[a]"
  ffmpeg -nostdin -loglevel error -y -filter_complex "$graph" -map "[v]" -map "[a]" -c:v libx264 \
    -preset ultrafast -g "$fps" -pix_fmt yuv420p -c:a aac -b:a 64k -movflags +faststart "$tmp"
  mv "$tmp" "$out"
}

#    NAME    WIDTH HEIGHT PACKING PITCH
clip mono180 256 256 none 330
clip lr180 256 256 lr 370
clip tb180 256 256 tb 415
clip mono360 512 256 none 440
clip lr360 512 256 lr 494
clip tb360 512 256 tb 554
clip flat2d 320 180 none 587
clip flatlr 320 180 lr 659
clip flattb 320 180 tb 740
clip live 512 256 lr 784
# the advert of the demo schedule, long enough to outlast its first-screen buttons
seconds=8 clip advert 256 256 lr 880 AD

# resolution levels of three works
#    NAME       WIDTH HEIGHT PACKING PITCH LEVEL
clip lr180_hd 128 128 lr 370 HD
clip lr180_fhd 384 384 lr 370 FHD
clip lr360_2k 768 384 lr 494 2K
clip lr360_4k 1024 512 lr 494 4K
clip flat2d_hd 480 270 none 587 HD
clip flat2d_fhd 640 360 none 587 FHD
