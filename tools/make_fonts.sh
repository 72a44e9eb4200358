#!/usr/bin/env bash
# Writes the demo's fonts with kv2_fonttool from DejaVu Sans (fonts-dejavu-core): "font_small"
# (16 pixels, font id 0: texts and the statistics line) and "font_story" (28 pixels, font id 1:
# titles), covering every letter of the demo's text documents and of the widget gallery. Run after changing those texts:
#   tools/make_fonts.sh [BUILD_DIR]      (default build/release; the tool is built there first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake --build "$build" --target kv2_fonttool >/dev/null
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
texts=(demo/data/texts/*.xml demo/localization/*.xml demo/data/scenes/widget_gallery.resource)
"$build/bin/kv2_fonttool" --font "$font" --size 16 --name font_small --out demo/data/fonts --texts "${texts[@]}"
"$build/bin/kv2_fonttool" --font "$font" --size 28 --name font_story --out demo/data/fonts --texts "${texts[@]}"
