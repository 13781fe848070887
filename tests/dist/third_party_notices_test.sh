#!/bin/sh
# THIRD-PARTY-NOTICES against what is really linked and shipped: every shared library the desktop
# game and the Android app's libmain.so name (their NEEDED entries, less the C and C++ runtime) and
# every library tools/fetch-android-deps.sh builds for the app has its entry; every entry names a
# licence whose text is in the file; the asset pack (the app's assets) carries the same file.
# usage: third_party_notices_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
notices=$src/THIRD-PARTY-NOTICES
failures=0
bad() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
[ -f "$notices" ] || { echo "FAIL: no $notices" >&2; exit 1; }
files=$(grep '^Files: ' "$notices")

for binary in "$build/zirvalo" "$build/libmain.so"; do
    [ -f "$binary" ] || { bad "no $binary to read the links of"; continue; }
    needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ -n "$needed" ] || bad "$binary names no shared library: readelf found nothing"
    for soname in $needed; do
        case $soname in
        libc.so* | libm.so* | libdl.so* | libpthread.so* | librt.so* | libstdc++.so* | libgcc_s.so* | \
            libasan.so* | libubsan.so* | liblsan.so* | libtsan.so* | \
            ld-linux*) continue ;; # the C and C++ runtime of the system, and the sanitizers'
        esac
        stem=${soname%%.so*}.so
        echo "$files" | grep -qF "$stem" || bad "$(basename "$binary") links $soname; no entry lists $stem"
    done
done

built=$(sed -n 's/^ *build \([A-Za-z0-9_-]*\) .*/\1/p' "$src/tools/fetch-android-deps.sh")
[ -n "$built" ] || bad "found no 'build NAME' line in tools/fetch-android-deps.sh"
for name in $built; do
    echo "$files" | grep -qE "(^|[ ,])$name \(tools/fetch-android-deps.sh\)" ||
        bad "the Android app is built with $name; no entry lists it"
done

# Each licence an entry names (its first word) has its text under a "---- NAME" heading.
grep '^Licence: ' "$notices" | sed 's/^Licence: *//; s/[ ,(].*//' | sort -u | while read -r licence; do
    grep -q "^---- $licence[ (]" "$notices" || echo "$licence"
done >"${TMPDIR:-/tmp}/notices-missing.$$"
while read -r licence; do bad "no text of the licence $licence"; done <"${TMPDIR:-/tmp}/notices-missing.$$"
rm -f "${TMPDIR:-/tmp}/notices-missing.$$"
entries=$(grep -c '^== ' "$notices")
[ "$(grep -c '^Copyright: ' "$notices")" = "$entries" ] || bad "an entry lacks its Copyright: line"

cmp -s "$notices" "$build/assets/THIRD-PARTY-NOTICES" ||
    bad "the asset pack (the Android app's assets) does not carry THIRD-PARTY-NOTICES as it is"

[ "$failures" -eq 0 ] || exit 1
echo "third-party notices: every linked and shipped library has its entry"
