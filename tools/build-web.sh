#!/bin/sh
# Builds the game for a web browser into build-web/ (or the directory given as the first argument):
# index.html, zirvalo.js, zirvalo.wasm and zirvalo.data (the asset pack).
#
# The libraries come from Debian 12's own source packages, fetched with apt-get source through a sources
# list of our own (the system's apt configuration is left alone) and built once with Debian's
# emscripten into a cache that later runs reuse:
#   ${ZIRVALO_WEB_DEPS:-${XDG_CACHE_HOME:-~/.cache}/zirvalo-web-deps}/sysroot
# Emscripten's ports download from the internet and are not used.
#
# Environment: ZIRVALO_WEB_DEPS (the cache), ZIRVALO_WEB_BUILD_TYPE (default Release, at -O2),
# ZIRVALO_WEB_CMAKE_ARGS (more arguments for the game's configure step).
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-web}
DEPS=${ZIRVALO_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/zirvalo-web-deps}
SYSROOT=$DEPS/sysroot
JOBS=${JOBS:-2}
# Raised whenever the way a library is built below changes, so that an older cache is rebuilt.
RECIPE=1

for tool in emcc emcmake emconfigure emmake cmake apt-get dpkg-source; do
  command -v $tool >/dev/null || { echo "build-web: $tool is missing; tools/install-deps.sh web installs it" >&2; exit 1; }
done
# emcc's optimiser loads node modules that only Debian's nodejs has on its default path.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# emcmake hands CMake a test runner flag that node 20 refuses.
EMULATOR="-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"
CFLAGS_O2="-O2 -DNDEBUG"

mkdir -p "$DEPS/src" "$SYSROOT"

# --- Sources -------------------------------------------------------------------------------------------
APT="$DEPS/apt"
apt_opts() {
  echo "-q -o Dir::Etc::SourceParts=$APT/sources.list.d -o Dir::Etc::SourceList=/dev/null" \
       "-o Dir::State::Lists=$APT/lists -o Dir::Cache=$APT/cache -o Dir::State::status=/dev/null" \
       "-o APT::Sandbox::User=$(id -un)"
}
apt_ready=0
apt_prepare() {
  [ $apt_ready = 1 ] && return
  mkdir -p "$APT/sources.list.d" "$APT/lists/partial" "$APT/cache/archives/partial"
  found=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    grep -q 'debian' "$f" || continue
    sed 's/^Types:.*/Types: deb deb-src/' "$f" > "$APT/sources.list.d/$(basename "$f")"
    found=1
  done
  if [ $found = 0 ] && [ -e /etc/apt/sources.list ]; then # the one-line form
    sed -n 's/^deb \(.*\)/deb \1\ndeb-src \1/p' /etc/apt/sources.list > "$APT/sources.list.d/debian.list"
  fi
  # shellcheck disable=SC2046
  apt-get $(apt_opts) update >/dev/null
  apt_ready=1
}

# fetch SOURCE-PACKAGE UPSTREAM-VERSION: unpacks Debian 12's source of that upstream version into
# $DEPS/src/SOURCE-PACKAGE and prints nothing; refuses another upstream version.
fetch() {
  pkg=$1 want=$2
  dir=$DEPS/src/$pkg
  if [ -f "$dir/.unpacked" ]; then return; fi
  apt_prepare
  # shellcheck disable=SC2046
  version=$(apt-cache $(apt_opts) showsrc "$pkg" | sed -n 's/^Version: //p' | sort -V | tail -n 1)
  upstream=$(echo "$version" | sed 's/^[0-9]*://; s/-[^-]*$//; s/[+~]dfsg.*$//; s/\.dfsg.*$//')
  if [ "$upstream" != "$want" ]; then
    echo "build-web: Debian offers $pkg $version, not upstream $want" >&2
    exit 1
  fi
  rm -rf "$dir" "$DEPS/src/download-$pkg"
  mkdir -p "$DEPS/src/download-$pkg"
  # shellcheck disable=SC2046
  (cd "$DEPS/src/download-$pkg" && apt-get $(apt_opts) source --download-only "$pkg=$version" >/dev/null)
  dsc=$(ls "$DEPS/src/download-$pkg"/*.dsc)
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$version" > "$dir/.unpacked"
  rm -rf "$DEPS/src/download-$pkg" "$DEPS/src/${pkg}_"*
}

# built NAME: true when NAME was built by this recipe from the source now unpacked.
stamp_of() { echo "$SYSROOT/.$1-$(cat "$DEPS/src/$2/.unpacked")-r$RECIPE"; }

cmake_lib() { # cmake_lib SOURCE-DIR BUILD-DIR ARGS...
  src=$1 bld=$2
  shift 2
  rm -rf "$bld"
  emcmake cmake -S "$src" -B "$bld" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=$CFLAGS_O2" \
    -DCMAKE_INSTALL_PREFIX="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" -DCMAKE_PREFIX_PATH="$SYSROOT" \
    "$EMULATOR" "$@" >"$bld.log" 2>&1 || { tail -n 30 "$bld.log" >&2; exit 1; }
  cmake --build "$bld" -j"$JOBS" >>"$bld.log" 2>&1 || { tail -n 30 "$bld.log" >&2; exit 1; }
  cmake --install "$bld" >>"$bld.log" 2>&1 || { tail -n 30 "$bld.log" >&2; exit 1; }
  rm -rf "$bld"
}

build_zlib() {
  fetch zlib 1.2.13
  stamp=$(stamp_of zlib zlib)
  [ -f "$stamp" ] && return
  echo "build-web: zlib"
  # Debian's zlib source lacks what zlib's own CMake build needs: its configure script it is.
  bld=$DEPS/build-zlib
  rm -rf "$bld" && cp -r "$DEPS/src/zlib" "$bld"
  (cd "$bld" && CFLAGS="$CFLAGS_O2" emconfigure ./configure --static --prefix="$SYSROOT" >../build-zlib.log 2>&1 &&
    emmake make -j"$JOBS" install >>../build-zlib.log 2>&1) || { tail -n 30 "$DEPS/build-zlib.log" >&2; exit 1; }
  rm -rf "$bld"
  touch "$stamp"
}

# cmake_recipe KEY SOURCE-PACKAGE UPSTREAM-VERSION NAME CMAKE-ARGS...: a library with a CMake build,
# fetched, then built and installed into the sysroot unless this recipe already built that source.
cmake_recipe() {
  key=$1 pkg=$2 version=$3 name=$4
  shift 4
  fetch "$pkg" "$version"
  stamp=$(stamp_of "$key" "$pkg")
  [ -f "$stamp" ] && return
  echo "build-web: $name"
  cmake_lib "$DEPS/src/$pkg" "$DEPS/build-$key" "$@"
  touch "$stamp"
}

build_zlib
cmake_recipe png libpng1.6 1.6.39 libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$SYSROOT"
cmake_recipe jpeg libjpeg-turbo 2.1.5 libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$SYSROOT/lib"
cmake_recipe tiff tiff 4.5.0 libtiff -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF \
  -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF -Dzlib=ON -Djpeg=ON -Dold-jpeg=OFF -Djbig=OFF -Dlzma=OFF \
  -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF -Dlibdeflate=OFF -Dpixarlog=ON -DCMAKE_INSTALL_LIBDIR=lib
cmake_recipe sdl libsdl2 2.26.5 SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DCMAKE_INSTALL_LIBDIR=lib
# SDL2_mixer with the decoders built into its own source (dr_mp3, stb_vorbis, dr_flac), nothing vendored.
cmake_recipe mixer libsdl2-mixer 2.6.2 SDL2_mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=ON -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_FLAC_DRFLAC=ON \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$SYSROOT/lib/cmake/SDL2" -DCMAKE_INSTALL_LIBDIR=lib

# --- The game ------------------------------------------------------------------------------------------
echo "build-web: the game, into $OUT"
# shellcheck disable=SC2086
emcmake cmake -S "$ROOT" -B "$OUT" -DCMAKE_BUILD_TYPE="${ZIRVALO_WEB_BUILD_TYPE:-Release}" \
  -DZIRVALO_WEB_SYSROOT="$SYSROOT" -DZIRVALO_TESTS=OFF -DZIRVALO_BENCH=OFF "$EMULATOR" \
  ${ZIRVALO_WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$OUT" -j"$JOBS" --target zirvalo_web
echo "build-web: done; serve $OUT over http and open index.html"
