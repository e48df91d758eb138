#!/bin/sh
# Renders one skin image: render.sh <svg> <output> <width> <height> <holes|opaque> <colour underneath>
# Holes: what the art leaves untouched stays fully transparent (the program
# turns it into the key colour); every touched pixel is made opaque, blended
# against the colour that lies under the image on screen.
set -e
svg=$1 out=$2 w=$3 h=$4 mode=$5 under=$6
tmp="$out.tmp.png"
rsvg-convert -w "$w" -h "$h" -o "$tmp" "$svg"
case "$mode:$out" in
  opaque:*.jpg)
    /usr/bin/convert "$tmp" -background "$under" -alpha remove -alpha off -quality 92 -sampling-factor 1x1 "$out" ;;
  opaque:*)
    /usr/bin/convert "$tmp" -background "$under" -alpha remove -alpha off "PNG24:$out" ;;
  holes:*)
    /usr/bin/convert "$tmp" \( +clone -alpha extract -threshold 0 \) \
      \( -clone 0 -background "$under" -alpha remove -alpha off \) \
      -delete 0 +swap -compose CopyOpacity -composite "PNG32:$out" ;;
  *) echo "render.sh: unknown mode $mode" >&2; exit 1 ;;
esac
rm -f "$tmp"
