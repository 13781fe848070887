#!/bin/sh
# Installs every Debian package the build, the game, the asset generator and the tests need.
# Run as root on Debian 12; a no-op when everything is already there.
set -eu
PACKAGES="
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgles2
  libpng-dev libjpeg-dev zlib1g-dev libtiff-dev
  libcurl4-openssl-dev rapidjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev fonts-dejavu-core
  sox libsox-fmt-mp3 lame
  python3 python3-cairo
  clang-format
  aapt zipalign apksigner android-framework-res default-jdk-headless
  xdg-utils
  desktop-file-utils appstream
  clang libclang-rt-14-dev libc++-dev libc++abi-dev
  locales
  emscripten chromium nodejs $(command -v npm >/dev/null || echo npm)
"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -z "$missing" ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: these packages are missing:$missing" >&2
  echo "install-deps: run this script as root to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends $missing
