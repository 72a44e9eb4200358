#!/usr/bin/env bash
# Writes the demo's two fonts again, as tools/make_demo.py does in its "fonts" step: run after
# changing a text.
#   tools/make_fonts.sh [BUILD_DIR]      (default build/release; the font tool is built there first)
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 tools/make_demo.py --tools "${1:-build/release}/bin" --only fonts
