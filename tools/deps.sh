# Sourced by ./play and ./run-tests: installs with apt whatever the build needs
# and is missing; says nothing when everything is there.
KV2_PACKAGES="g++ python3 cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libstb-dev libogg-dev libvorbis-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core clang libclang-rt-dev lld libpugixml-dev vorbis-tools alsa-utils sound-theme-freedesktop binutils xvfb libxtst6 evilwm openbox"

kv2_install_deps() {
  local missing=()
  for p in $KV2_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Run as root, or install these packages first." >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
