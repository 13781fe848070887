#!/bin/sh
# The game finds its host activity's methods by name and signature at run time and does nothing when
# one is missing, so a method renamed on either side would fail unseen on a phone. This holds the Java
# activity, the game's bridge and its default class-path setting to the one table of host methods.
# usage: host_activity_test.sh SOURCE_DIR
set -u
src=$1
failures=0
bad() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

class_path=$(sed -n 's|^[[:space:]]*"\([a-z][a-z0-9_/]*/[A-Za-z0-9_]*\)",[[:space:]]*$|\1|p' "$src/app/settings.cpp" | head -n 1)
[ "$class_path" = "org/quellora/zirvalo/AppActivity" ] || bad "settings.cpp's default host class is '$class_path'"
java=$src/android/app/src/main/java/$class_path.java
manifest=$src/android/app/src/main/AndroidManifest.xml
if [ ! -f "$java" ]; then
    bad "no $java for the default host class $class_path"
else
    package=$(echo "${class_path%/*}" | tr / .)
    grep -q "^package $package;" "$java" || bad "$java is not in package $package"
    grep -q "^public class ${class_path##*/} extends SDLActivity" "$java" || bad "$java: no public class ${class_path##*/} on SDLActivity"
    grep -q "android:name=\"$(echo "$class_path" | tr / .)\"" "$manifest" || bad "the manifest's activity is not $(echo "$class_path" | tr / .)"

    # method | Java parameters (the JNI signature: ()V, or five Strings and V)
    while IFS='|' read -r method params; do
        [ -n "$method" ] || continue
        grep -q "^[[:space:]]*public static void $method($params)" "$java" ||
            bad "$java: no public static void $method($params)"
        grep -q "\"$method\"" "$src/app/platform_bridge.cpp" || bad "the bridge never calls $method"
    done <<'TABLE'
showMoreGames|
showBanner|
showRectangleBanner|
showInterstitial|
showApplovinVedioAds|
showPopupAds|
exitByBackKey|
Share|String [a-z0-9]*, String [a-z0-9]*, String [a-z0-9]*, String [a-z0-9]*, String [a-z0-9]*
TABLE
fi
[ "$failures" -eq 0 ] && echo "host_activity_test: all checks passed"
[ "$failures" -eq 0 ]
