#!/bin/sh
# Once, on a developer's machine with network access and the Android NDK: downloads the source releases
# of the game's native libraries, checks each against its pinned SHA-256, and builds them with the NDK
# for every ABI the app ships, into android/deps/<abi>/ (Gradle packages SDL2's shared library, an
# imported target of the CMake project, by itself). SDL's Java activity comes from the same SDL2
# release: android/deps/src/SDL2/android-project/app/src/main/java. CI does not run this.
#
# usage: ANDROID_NDK_HOME=/path/to/ndk tools/fetch-android-deps.sh
# Needs curl, sha256sum, tar (with xz and bzip2), cmake and ninja or make.
set -eu

cd "$(dirname "$0")/.."
deps=${ZIRVALO_ANDROID_DEPS:-$PWD/android/deps} # the place app/build.gradle looks
abis="arm64-v8a armeabi-v7a x86_64"
api=21 # the app's minSdk

# name | version | archive URL | SHA-256 of the archive
SOURCES="
SDL2|2.30.12|https://github.com/libsdl-org/SDL/releases/download/release-2.30.12/SDL2-2.30.12.tar.gz|ac356ea55e8b9dd0b2d1fa27da40ef7e238267ccf9324704850d5d47375b48ea
SDL2_mixer|2.8.0|https://github.com/libsdl-org/SDL_mixer/releases/download/release-2.8.0/SDL2_mixer-2.8.0.tar.gz|1cfb34c87b26dbdbc7afd68c4f545c0116ab5f90bbfecc5aebe2a9cb4bb31549
libpng|1.6.44|https://download.sourceforge.net/libpng/libpng-1.6.44.tar.xz|60c4da1d5b7f0aa8d158da48e8f8afa9773c1c8baa5d21974df61f1886b8ce8e
libjpeg-turbo|3.0.4|https://github.com/libjpeg-turbo/libjpeg-turbo/releases/download/3.0.4/libjpeg-turbo-3.0.4.tar.gz|99130559e7d62e8d695f2c0eaeef912c5828d5b84a0537dcb24c9678c9d5b76b
libtiff|4.7.0|https://download.osgeo.org/libtiff/tiff-4.7.0.tar.gz|67160e3457365ab96c5b3286a0903aa6e78bdc44c4bc737d2e486bcecb6ba976
mbedtls|3.6.2|https://github.com/Mbed-TLS/mbedtls/releases/download/mbedtls-3.6.2/mbedtls-3.6.2.tar.bz2|8b54fb9bcf4d5a7078028e0520acddefb7900b3e66fec7f7175bb5b7d85ccdca
curl|8.11.1|https://curl.se/download/curl-8.11.1.tar.xz|c7ca7db48b0909743eaef34250da02c19bc61d4f1dcedd6603f109409536ab56
"

fail() {
    echo "fetch-android-deps: $*" >&2
    exit 1
}

ndk=${ANDROID_NDK_HOME:-${ANDROID_NDK_ROOT:-}}
[ -n "$ndk" ] || fail "set ANDROID_NDK_HOME to the NDK (the version app/build.gradle names)"
toolchain=$ndk/build/cmake/android.toolchain.cmake
[ -f "$toolchain" ] || fail "$toolchain is missing: ANDROID_NDK_HOME is not an NDK"
for tool in sha256sum tar cmake; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
done

# Download, check and unpack every archive into deps/src/<name> before building anything.
mkdir -p "$deps/downloads" "$deps/src"
echo "$SOURCES" | while IFS='|' read -r name version url sum; do
    [ -n "$name" ] || continue
    case $sum in
    [0-9a-f]*) [ ${#sum} -eq 64 ] || fail "$name: the pinned SHA-256 is not 64 hex digits" ;;
    *) fail "$name: no SHA-256 pinned" ;;
    esac
    archive=$deps/downloads/${url##*/}
    if [ ! -f "$archive" ]; then
        command -v curl >/dev/null 2>&1 || fail "curl is missing"
        curl -fL --retry 3 -o "$archive.part" "$url" || fail "$name: could not download $url"
        mv "$archive.part" "$archive"
    fi
    echo "$sum  $archive" | sha256sum -c --quiet - || {
        rm -f "$archive"
        fail "$name $version: $archive does not have the pinned SHA-256 (deleted)"
    }
    rm -rf "$deps/src/$name"
    mkdir -p "$deps/src/$name"
    tar -xf "$archive" -C "$deps/src/$name" --strip-components=1
done
[ -d "$deps/src/SDL2/android-project/app/src/main/java/org/libsdl/app" ] ||
    fail "SDL2's release has no Java activity sources where they were expected"

generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"

for abi in $abis; do
    prefix=$deps/$abi
    echo "fetch-android-deps: building for $abi into $prefix"
    rm -rf "$prefix" "$deps/build/$abi"
    # Built one after another into one prefix, where each finds the ones before it.
    build() {
        name=$1
        shift
        # shellcheck disable=SC2086
        cmake -S "$deps/src/$name" -B "$deps/build/$abi/$name" $generator \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DANDROID_ABI="$abi" -DANDROID_PLATFORM="android-$api" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
            -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
            -DANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES=ON "$@" ||
            fail "$name ($abi): configure failed"
        cmake --build "$deps/build/$abi/$name" -j4 || fail "$name ($abi): build failed"
        cmake --install "$deps/build/$abi/$name" || fail "$name ($abi): install failed"
    }
    build mbedtls -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF -DMBEDTLS_FATAL_WARNINGS=OFF \
        -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON
    # Android keeps its trusted certificates one file each in a directory; the game names the one to use
    # at run time (the updatable store under /apex where it exists), so this is only curl's fallback.
    build curl -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DBUILD_LIBCURL_DOCS=OFF -DBUILD_MISC_DOCS=OFF -DENABLE_CURL_MANUAL=OFF \
        -DCURL_USE_MBEDTLS=ON -DCURL_USE_OPENSSL=OFF -DMBEDTLS_INCLUDE_DIRS="$prefix/include" \
        -DMBEDTLS_LIBRARY="$prefix/lib/libmbedtls.a" -DMBEDX509_LIBRARY="$prefix/lib/libmbedx509.a" \
        -DMBEDCRYPTO_LIBRARY="$prefix/lib/libmbedcrypto.a" -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF \
        -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_DISABLE_LDAP=ON \
        -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=/system/etc/security/cacerts
    build libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_TOOLS=OFF
    build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
    build libtiff -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
        -Dtiff-docs=OFF -Dzstd=OFF -Dlzma=OFF -Dwebp=OFF -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF
    build SDL2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
    # MP3 (the only format the game plays) through the decoder built into SDL_mixer; the formats that
    # would need another library are off.
    build SDL2_mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_MINIMP3=ON \
        -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF
done
echo "fetch-android-deps: done; android/deps holds the sources and the libraries of: $abis"
