#!/bin/sh
# Builds the game as a distribution that keeps games apart would (binary in games/, data in
# share/games/zirvalo), installs it into a DESTDIR tree, makes a throwaway .deb of that tree and runs
# lintian on it. Fails on any error or warning lintian gives, except those about the throwaway
# package's own Debian files, which a real package's debian/ directory would provide.
# usage: check-debian-package.sh SOURCE_DIR WORK_DIR
set -eu
src=$(cd "$1" && pwd)
work=$2
fail() {
    echo "check-debian-package: $*" >&2
    exit 1
}
for tool in cmake dpkg-deb lintian gzip; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/install-deps.sh test installs it)"
done
mkdir -p "$work"
work=$(cd "$work" && pwd)
build=$work/build
root=$work/root
rm -rf "$root" "$work"/*.deb "$work/lintian.txt"

launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086 # the launcher is two words or none
cmake -S "$src" -B "$build" -DZIRVALO_TESTS=OFF -DZIRVALO_BENCH=OFF $launcher \
    -DCMAKE_INSTALL_BINDIR=games -DZIRVALO_INSTALL_DATADIR=share/games/zirvalo >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fail "cannot configure the games layout"; }
cmake --build "$build" -j2 >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; fail "cannot build"; }
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cannot install"; }

# What a package's debian/ directory adds: the copyright file, the changelog, compressed manuals.
version=$(sed -n 's/^project(zirvalo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
doc=$root/usr/share/doc/zirvalo
mkdir -p "$doc" "$root/DEBIAN"
{
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: zirvalo"
    echo ""
    echo "Files: *"
    echo "Copyright: 2026 Quellora"
    echo "License: LicenseRef-proprietary"
    sed 's/^$/./; s/^/ /' "$src/LICENSE"
    echo ""
    echo "Comment: the libraries the game links are listed with their licences in"
    echo " /usr/share/games/zirvalo/THIRD-PARTY-NOTICES."
} >"$doc/copyright"
printf 'zirvalo (%s-1) unstable; urgency=medium\n\n  * Throwaway package to check the install with lintian.\n\n -- Quellora <games@quellora.invalid>  %s\n' \
    "$version" "$(date -R -d @0)" | gzip -9n >"$doc/changelog.Debian.gz"
find "$root/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
size=$(du -sk "$root/usr" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: zirvalo
Version: $version-1
Architecture: $(dpkg --print-architecture)
Maintainer: Quellora <games@quellora.invalid>
Installed-Size: $size
Section: games
Priority: optional
Depends: libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libgles2, libegl1, libpng16-16, libjpeg62-turbo, libtiff6, zlib1g, libcurl4
Description: touch-driven makeover game of one bride's wedding day
 Take one bride through her wedding day in six levels: a facial spa, the
 haldi ceremony, makeup and jewellery, the dress-ups and a final photo.
CONTROL
deb=$work/zirvalo_${version}-1.deb
dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null || fail "dpkg-deb could not build the package"

# Tags that concern only this throwaway package's own Debian metadata.
throwaway='^[EW]: zirvalo: (no-copyright-file|copyright-.*|extended-description-is-probably-too-short|debian-changelog-.*|unknown-section|maintainer-address-.*|bogus-mail-host.*|wrong-bug-number-in-closes|possible-new-upstream-release-without-new-version|missing-depends-line|description-synopsis-.*|new-package-should-close-itp-bug|initial-upload-closes-no-bugs)( |$)'
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
grep -E '^[EW]: ' "$work/lintian.txt" | grep -vE "$throwaway" >"$work/lintian-project.txt" || true
if [ -s "$work/lintian-project.txt" ]; then
    cat "$work/lintian-project.txt" >&2
    fail "lintian reports the tags above on $deb"
fi
echo "check-debian-package: lintian finds nothing of the project's in $deb"
[ ! -s "$work/lintian.txt" ] || sed 's/^/  (throwaway package) /' "$work/lintian.txt"
