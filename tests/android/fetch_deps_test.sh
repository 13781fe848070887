#!/bin/sh
# The native-library fetch refuses what it cannot trust: no NDK, and an archive that is not the pinned
# one (which it deletes, so that the next run downloads it again). Nothing is downloaded here.
# usage: fetch_deps_test.sh SOURCE_DIR WORK_DIR
set -u
src=$1
work=$2
failures=0
bad() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
rm -rf "$work"
mkdir -p "$work/ndk/build/cmake" "$work/deps/downloads"
: >"$work/ndk/build/cmake/android.toolchain.cmake"

if env -u ANDROID_NDK_HOME -u ANDROID_NDK_ROOT ZIRVALO_ANDROID_DEPS="$work/deps" \
    sh "$src/tools/fetch-android-deps.sh" >"$work/no-ndk.log" 2>&1; then
    bad "ran without an NDK"
elif ! grep -q "set ANDROID_NDK_HOME" "$work/no-ndk.log"; then
    bad "no NDK, but not said so:"
    cat "$work/no-ndk.log" >&2
fi

# The first archive of the table, with other bytes than the release's.
archive=$work/deps/downloads/SDL2-2.30.12.tar.gz
echo "not the SDL release" >"$archive"
if ANDROID_NDK_HOME="$work/ndk" ZIRVALO_ANDROID_DEPS="$work/deps" \
    sh "$src/tools/fetch-android-deps.sh" >"$work/tampered.log" 2>&1; then
    bad "accepted an archive that is not the pinned one"
elif ! grep -q "SDL2 2.30.12: .* does not have the pinned SHA-256" "$work/tampered.log"; then
    bad "refused the archive without saying why:"
    cat "$work/tampered.log" >&2
fi
[ ! -e "$archive" ] || bad "kept the archive that is not the pinned one"
[ ! -e "$work/deps/src/SDL2" ] || bad "unpacked the archive that is not the pinned one"

[ "$failures" -eq 0 ] && echo "fetch_deps_test: all checks passed"
[ "$failures" -eq 0 ]
