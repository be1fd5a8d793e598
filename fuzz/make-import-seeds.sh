#!/usr/bin/env bash
# Usage: fuzz/make-import-seeds.sh FOLDER
# Makes the seed inputs of the import fuzz targets with outside tools (ImageMagick's convert,
# the ffmpeg program), as the import tests make theirs: FOLDER/fuzz_import_picture/ and
# FOLDER/fuzz_import_video/, small files of every kind the import reads. Made once.
set -euo pipefail
out=${1:?usage: fuzz/make-import-seeds.sh FOLDER}
pictures=$out/fuzz_import_picture
clips=$out/fuzz_import_video
[ -e "$out/.import-seeds-made" ] && exit 0
mkdir -p "$pictures" "$clips"

convert -size 12x6 xc:black -fill white -draw "rectangle 0,0 3,5" \
  \( -size 12x6 xc:gray50 \) -set delay 7 "$pictures/two-frames.gif"
convert "$pictures/two-frames.gif" "$pictures/two-frames.webp"
convert -size 9x4 gradient:black-white "$pictures/ramp.png"
convert -size 9x4 xc:none -fill white -draw "rectangle 0,0 4,3" "$pictures/transparent.png"
convert -size 8x8 xc:gray30 -quality 50 "$pictures/grey.jpg"
convert -size 5x3 xc:white "$pictures/white.bmp"

source="color=black:s=32x16:r=10:d=0.4,drawbox=x=8:y=0:w=8:h=16:color=white:t=fill"
lavfi() { ffmpeg -v error -y -f lavfi -i "$source" "$@"; }
lavfi -c:v libx264 -pix_fmt yuv420p -movflags +faststart "$clips/bar.mp4"
lavfi -c:v libvpx-vp9 "$clips/bar.webm"
lavfi -c:v mpeg4 "$clips/bar.mkv"
lavfi -c:v mjpeg "$clips/bar.avi"
lavfi "$clips/bar.gif"
touch "$out/.import-seeds-made"
