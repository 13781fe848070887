#!/bin/sh
# Installs the Debian packages a purpose needs, by set: run as root on Debian 12; a no-op when
# everything is already there.
#
#   sh tools/install-deps.sh play   build the game and its asset pack, and play it
#   sh tools/install-deps.sh test   build everything and run the whole test suite (play's packages too)
#   sh tools/install-deps.sh web    build the game for a web browser and run it there (tools/build-web.sh)
#   sh tools/install-deps.sh        every set (what CI installs)
#   sh tools/install-deps.sh --list [SET]...   print the sets' packages, one a line, and install nothing
#
# A new set is one more "set_NAME" variable below and its name in SETS.
set -eu

SETS="play test web"

# The build, the game's libraries and GL driver, the asset generator (pycairo, a font, sox and lame),
# and xdg-open for the links the game opens.
set_play="
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgles2
  libpng-dev libjpeg-dev zlib1g-dev libtiff-dev
  libcurl4-openssl-dev rapidjson-dev
  fonts-dejavu-core optipng
  sox libsox-fmt-mp3 lame
  python3 python3-cairo
  xdg-utils
"

# Besides play's: GoogleTest and Google Benchmark, the checkers of the launcher, the metadata, the
# package (lintian) and the Android package (aapt2 and the rest, with a JDK), an X server without a
# screen (xvfb, with xprop) for the window as a desktop sees it, clang with libc++ for
# the NDK's library and the fuzzers, clang-format, and the locales the decimal-reading tests switch to.
set_test="
  $set_play
  git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcairo2-dev
  clang-format
  aapt zipalign apksigner android-framework-res default-jdk-headless
  desktop-file-utils appstream
  xvfb x11-utils hicolor-icon-theme
  lintian
  clang libclang-rt-14-dev libc++-dev libc++abi-dev
  locales
"

# Besides play's (the build and the asset pack): the web build's compiler and the source packages'
# unpacker, the browser its test drives, and node with npm for that test (npm only when no npm is there
# already: one that came with another node is kept).
set_web="
  $set_play
  emscripten dpkg-dev chromium nodejs $(command -v npm >/dev/null || echo npm)
"

usage() {
  echo "usage: sh tools/install-deps.sh [--list] [SET]...   (sets: $SETS; none: all of them)" >&2
  exit 2
}

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
wanted="${*:-$SETS}"
PACKAGES=""
for set in $wanted; do
  case " $SETS " in
    *" $set "*) eval "PACKAGES=\"\$PACKAGES \$set_$set\"" ;;
    *) echo "install-deps: no set called \"$set\"" >&2; usage ;;
  esac
done

if $list; then
  for p in $PACKAGES; do echo "$p"; done | awk '!seen[$0]++'
  exit 0
fi

missing=""
for p in $PACKAGES; do
  case " $missing " in *" $p "*) continue ;; esac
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
