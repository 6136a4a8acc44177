#!/bin/sh
# Makes res/quorlin1.ico: the saver's box seen from above a corner, three faces each
# fading from its colour to white as in the saver's drawing, on a transparent ground,
# reduced to 32x32 in the 16 colours of the standard VGA palette (4 bits a pixel).
# Needs ImageMagick 6 (convert) and icoutils (icotool). Run it again after changing the
# picture.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Faces of a cube on a 128x128 canvas.
top="64,12 108,37 64,62 20,37"
left="20,37 64,62 64,116 20,91"
right="64,62 108,37 108,91 64,116"

face() {  # face <name> <points> <coloured corner, colour and white corner>
  convert -size 128x128 xc: -sparse-color barycentric "$3" \
    \( -size 128x128 xc:black -fill white -draw "polygon $2" \) \
    -alpha off -compose CopyOpacity -composite "$work/$1.png"
}
face top "$top" "20,37 yellow 108,37 white"
face left "$left" "20,91 red 64,62 white"
face right "$right" "108,91 blue 64,62 white"

# The 16 colours of the VGA palette, the classic icon palette.
convert -size 1x1 xc:"#000000" xc:"#800000" xc:"#008000" xc:"#808000" \
  xc:"#000080" xc:"#800080" xc:"#008080" xc:"#C0C0C0" \
  xc:"#808080" xc:"#FF0000" xc:"#00FF00" xc:"#FFFF00" \
  xc:"#0000FF" xc:"#FF00FF" xc:"#00FFFF" xc:"#FFFFFF" +append "$work/vga.png"

convert -size 128x128 xc:none "$work/top.png" "$work/left.png" "$work/right.png" \
  -background none -flatten -resize 32x32 "$work/box32.png"
# The edges stay crisp at 32 pixels: a pixel the box covers less than half is ground.
convert "$work/box32.png" -channel A -threshold 50% +channel "$work/cut.png"
convert "$work/cut.png" -alpha extract "$work/ground.png"
# The faces are dithered into the palette; the remap drops the alpha, so the ground is
# put back after it.
convert "$work/cut.png" -dither FloydSteinberg -remap "$work/vga.png" "$work/faces.png"
convert "$work/faces.png" "$work/ground.png" -alpha off -compose CopyOpacity -composite \
  -type PaletteMatte -define png:exclude-chunks=date,time "$here/quorlin1-source.png"
# icotool writes the 4-bit colour bitmap with the AND mask taken from the alpha, and the
# header fields as the format expects them.
icotool -c -o "$here/quorlin1.ico" "$here/quorlin1-source.png"
