#!/bin/sh
# What can be checked of the Android app without the SDK: the manifest and resources of android/ (with
# the launcher icons and the asset pack of a desktop build) are compiled and linked by aapt2 against the
# API 29 framework, as Gradle's manifest merger would hand them over (package name, version and SDK
# levels from app/build.gradle and the CMake project); the package is aligned, signed with a throwaway
# key and its signature verified. The native library and the Java classes are not in it.
#
# usage: check-android-package.sh ANDROID_DIR BUILD_DIR OUT_DIR
# Leaves OUT_DIR/zirvalo-resources.apk. Exits non-zero, saying why, on the first failure.
set -eu

fail() {
    echo "check-android-package: $*" >&2
    exit 1
}

[ $# -eq 3 ] || fail "usage: $0 ANDROID_DIR BUILD_DIR OUT_DIR"
android=$1
build=$2
out=$3
repo=$android/..
framework=${ANDROID_FRAMEWORK_RES:-/usr/share/android-framework-res/framework-res.apk}

for tool in aapt2 zipalign apksigner keytool; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/install-deps.sh installs it)"
done
[ -f "$framework" ] || fail "$framework is missing (tools/install-deps.sh installs android-framework-res)"

# One value of the Gradle file: `name value` or `name "value"` alone on its line.
gradle=$android/app/build.gradle
gradle_value() {
    v=$(sed -n "s/^[[:space:]]*$1[[:space:]][[:space:]]*\"\{0,1\}\([^\"[:space:]]*\)\"\{0,1\}[[:space:]]*$/\1/p" "$gradle" | head -n 1)
    [ -n "$v" ] || fail "$gradle: no $1"
    echo "$v"
}
app_id=$(gradle_value applicationId)
min_sdk=$(gradle_value minSdk)
target_sdk=$(gradle_value targetSdk)

# The same rule as app/build.gradle: versionCode = major * 10000 + minor * 100 + patch.
version=$(sed -n 's/^project(zirvalo[[:space:]][[:space:]]*VERSION[[:space:]][[:space:]]*\([0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]*\).*/\1/p' "$repo/CMakeLists.txt")
[ -n "$version" ] || fail "$repo/CMakeLists.txt: no project(zirvalo VERSION X.Y.Z ...) line"
version_code=$(echo "$version" | awk -F. '{ print $1 * 10000 + $2 * 100 + $3 }')

manifest=$android/app/src/main/AndroidManifest.xml
[ -f "$manifest" ] || fail "$manifest is missing"
# The Android Gradle plugin takes the namespace from build.gradle and rejects a package attribute.
if grep -q '<manifest[^>]*[[:space:]]package=' "$manifest"; then
    fail "$manifest: a package attribute (the Gradle file's namespace and applicationId give it)"
fi

rm -rf "$out"
mkdir -p "$out/res"
cp -R "$android/app/src/main/res/." "$out/res/"
grep -v '^#' "$android/launcher-icons.tsv" | while IFS='	' read -r density px; do
    [ -n "$density" ] || continue
    icon=$build/icons/hicolor/${px}x${px}/apps/zirvalo.png
    [ -f "$icon" ] || fail "$icon is missing (the asset generator draws it)"
    mkdir -p "$out/res/mipmap-$density"
    cp "$icon" "$out/res/mipmap-$density/ic_launcher.png"
done
[ -d "$build/assets" ] || fail "$build/assets is missing (the asset generator writes it)"

# What the manifest merger does for these: the package attribute and the applicationId placeholder.
sed -e "s/<manifest /<manifest package=\"$app_id\" /" -e "s/\${applicationId}/$app_id/g" \
    "$manifest" >"$out/AndroidManifest.xml"

aapt2 compile --dir "$out/res" -o "$out/resources.zip" || fail "aapt2 could not compile the resources"
aapt2 link -I "$framework" --manifest "$out/AndroidManifest.xml" \
    -A "$build/assets" --min-sdk-version "$min_sdk" --target-sdk-version "$target_sdk" \
    --version-code "$version_code" --version-name "$version" -o "$out/unaligned.apk" "$out/resources.zip" ||
    fail "aapt2 could not link the manifest and resources"
zipalign -p -f 4 "$out/unaligned.apk" "$out/unsigned.apk" || fail "zipalign failed"
keytool -genkeypair -keystore "$out/throwaway.p12" -storetype PKCS12 -storepass throwaway \
    -alias check -keyalg RSA -keysize 2048 -validity 1 -dname CN=throwaway -noprompt >/dev/null 2>&1 ||
    fail "keytool could not make the throwaway key"
apksigner sign --ks "$out/throwaway.p12" --ks-pass pass:throwaway --min-sdk-version "$min_sdk" \
    --out "$out/zirvalo-resources.apk" "$out/unsigned.apk" || fail "apksigner could not sign"
apksigner verify --min-sdk-version "$min_sdk" "$out/zirvalo-resources.apk" || fail "apksigner verify failed"
echo "check-android-package: $out/zirvalo-resources.apk ($app_id $version, code $version_code) linked, signed, verified"
