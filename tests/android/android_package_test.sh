#!/bin/sh
# The Android package check on the project as it is, and on copies of it broken one way each.
# usage: android_package_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -u
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$3
check=$src/tools/check-android-package.sh
failures=0
passed=0

bad() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"

# 1. The project itself links, signs and verifies, and the package says what the app is.
if sh "$check" "$src/android" "$build" "$work/good" >"$work/good.log" 2>&1; then
    apk=$work/good/zirvalo-resources.apk
    aapt dump badging "$apk" >"$work/badging.txt" 2>&1
    aapt dump xmltree "$apk" AndroidManifest.xml >"$work/manifest.txt" 2>&1
    aapt dump xmltree "$apk" res/xml/shared_photos.xml >"$work/paths.txt" 2>&1
    aapt list "$apk" >"$work/files.txt" 2>&1
    version=$(sed -n 's/^project(zirvalo VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
    code=$(echo "$version" | awk -F. '{ print $1 * 10000 + $2 * 100 + $3 }')
    # file | a line that must be in it (fixed string)
    while IFS='|' read -r file want; do
        [ -n "$file" ] || continue
        if grep -qF -- "$want" "$work/$file"; then
            passed=$((passed + 1))
        else
            bad "$file has no line with: $want"
        fi
    done <<EOF
badging.txt|package: name='com.quellora.zirvalo' versionCode='$code' versionName='$version'
badging.txt|sdkVersion:'21'
badging.txt|uses-permission: name='android.permission.INTERNET'
badging.txt|application-label:'Zirvalo'
badging.txt|launchable-activity: name='org.quellora.zirvalo.AppActivity'
badging.txt|application-icon-160:'res/mipmap-mdpi-v4/ic_launcher.png'
badging.txt|application-icon-240:'res/mipmap-hdpi-v4/ic_launcher.png'
badging.txt|application-icon-320:'res/mipmap-xhdpi-v4/ic_launcher.png'
badging.txt|application-icon-480:'res/mipmap-xxhdpi-v4/ic_launcher.png'
badging.txt|application-icon-640:'res/mipmap-xxxhdpi-v4/ic_launcher.png'
manifest.txt|A: android:screenOrientation(0x0101001e)=(type 0x10)0x1
manifest.txt|A: android:authorities(0x01010018)="com.quellora.zirvalo.fileprovider"
manifest.txt|A: android:name(0x01010003)="androidx.core.content.FileProvider"
manifest.txt|A: android:name(0x01010003)="android.support.FILE_PROVIDER_PATHS"
paths.txt|E: files-path
paths.txt|A: path="." (Raw: ".")
files.txt|assets/SouthIndianMusic.mp3
files.txt|assets/loading.json
files.txt|assets/THIRD-PARTY-NOTICES
EOF
    # The icon of each density is the generated picture of its size, not any other.
    while IFS='	' read -r density px; do
        case $density in '' | '#'*) continue ;; esac
        if cmp -s "$build/icons/hicolor/${px}x${px}/apps/zirvalo.png" "$work/good/res/mipmap-$density/ic_launcher.png"; then
            passed=$((passed + 1))
        else
            bad "mipmap-$density is not the ${px}x$px icon"
        fi
    done <"$src/android/launcher-icons.tsv"
else
    bad "the project's own manifest and resources do not pass:"
    cat "$work/good.log" >&2
fi

# 2. Broken copies: each must fail, with the message that names the fault.
# name | shell command run in a copy of the repository's android/ | expected message (fixed string)
n=0
while IFS='|' read -r name break want; do
    [ -n "$name" ] || continue
    n=$((n + 1))
    copy=$work/broken-$n
    mkdir -p "$copy"
    cp -R "$src/android" "$copy/android"
    cp "$src/CMakeLists.txt" "$copy/CMakeLists.txt"
    icons=$copy/build
    mkdir -p "$icons"
    cp -R "$build/icons" "$icons/icons"
    ln -s "$build/assets" "$icons/assets"
    (cd "$copy" && eval "$break")
    if sh "$check" "$copy/android" "$icons" "$copy/out" >"$copy/log" 2>&1; then
        bad "$name: the check passed"
    elif ! grep -qF -- "$want" "$copy/log"; then
        bad "$name: the check failed without saying: $want"
        cat "$copy/log" >&2
    else
        passed=$((passed + 1))
    fi
done <<'EOF'
unclosed element|sed -i 's#</application>##' android/app/src/main/AndroidManifest.xml|mismatched tag
attribute newer than API 29|sed -i 's#android:allowBackup="false"#android:allowBackup="false" android:dataExtractionRules="@xml/shared_photos"#' android/app/src/main/AndroidManifest.xml|attribute android:dataExtractionRules not found
misspelt element|sed -i 's#<activity$#<activty#; s#</activity>#</activty>#' android/app/src/main/AndroidManifest.xml|unexpected element <activty>
misspelt attribute|sed -i 's#android:screenOrientation=#android:screenOrientaton=#' android/app/src/main/AndroidManifest.xml|attribute android:screenOrientaton not found
label that names no string|sed -i 's#@string/app_name#@string/app_title#' android/app/src/main/AndroidManifest.xml|string/app_title
provider paths that are not there|rm android/app/src/main/res/xml/shared_photos.xml|xml/shared_photos
package attribute in the manifest|sed -i 's#<manifest #<manifest package="com.quellora.zirvalo" #' android/app/src/main/AndroidManifest.xml|a package attribute
no manifest|rm android/app/src/main/AndroidManifest.xml|AndroidManifest.xml is missing
an icon size not drawn|rm build/icons/hicolor/144x144/apps/zirvalo.png|144x144/apps/zirvalo.png is missing
no version in the CMake project|sed -i 's#project(zirvalo VERSION [0-9.]* #project(zirvalo #' CMakeLists.txt|no project(zirvalo VERSION
no applicationId|sed -i '/applicationId/d' android/app/build.gradle|no applicationId
EOF

echo "android_package_test: $passed checks passed, $failures failed"
[ "$failures" -eq 0 ]
