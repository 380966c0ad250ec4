#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks that exactly the expected files land there,
# that they agree with each other and with the project version, and that the desktop tools
# accept them (each tool's check is skipped when the tool is missing); then makes the Debian
# package and has lintian check it.
# Usage: check_install.sh CMAKE CPACK BUILD_DIR VERSION HARDENED(ON|OFF)
set -euo pipefail

cmake_command=$1
cpack_command=$2
build_dir=$3
version=$4
hardened=$5
id=io.github.pigmentowisp.PigmentoWisp

destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT
. "$(dirname "$0")/../support/checks.sh"

DESTDIR="$destdir" "$cmake_command" --install "$build_dir" --prefix /usr >"$destdir.log" 2>&1 ||
    { cat "$destdir.log"; rm -f "$destdir.log"; echo "FAIL: cmake --install"; exit 1; }
rm -f "$destdir.log"
root=$destdir/usr

expected=(
    games/pwisp
    share/applications/$id.desktop
    share/doc/pwisp/changelog.gz
    share/doc/pwisp/copyright
    share/icons/hicolor/128x128/apps/$id.png
    share/icons/hicolor/16x16/apps/$id.png
    share/icons/hicolor/192x192/apps/$id.png
    share/icons/hicolor/256x256/apps/$id.png
    share/icons/hicolor/32x32/apps/$id.png
    share/icons/hicolor/48x48/apps/$id.png
    share/icons/hicolor/512x512/apps/$id.png
    share/icons/hicolor/64x64/apps/$id.png
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man6/pwisp.6.gz
    share/metainfo/$id.metainfo.xml
)
# Nothing missing and nothing extra: a stray file would end up in the package too.
installed=$(cd "$destdir" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf 'usr/%s\n' "${expected[@]}" | LC_ALL=C sort)
if [[ "$installed" != "$wanted" ]]; then
    fail "installed files differ from the expected ones:"
    LC_ALL=C comm -23 <(echo "$wanted") <(echo "$installed") | sed 's/^/  missing: /'
    LC_ALL=C comm -13 <(echo "$wanted") <(echo "$installed") | sed 's/^/  unexpected: /'
fi
[[ -x $root/games/pwisp ]] || fail "games/pwisp is not executable"

desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml
man_page=$root/share/man/man6/pwisp.6.gz

# The files name each other: the entry's command and icon, the metainfo's launchable.
if [[ -f $desktop ]]; then
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [[ -e $root/games/$exec_name ]] || fail "Exec=$exec_name is not an installed program in /usr/games"
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -f $root/share/icons/hicolor/scalable/apps/$icon_name.svg ]] || fail "Icon=$icon_name has no icon"
fi
if [[ -f $metainfo ]]; then
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
fi
changelog=$root/share/doc/pwisp/changelog.gz
if [[ -f $changelog ]]; then
    gzip -dc "$changelog" | head -n 1 | grep -q "^pwisp ($version) " || fail "the changelog does not start at $version"
fi
if [[ -f $man_page ]]; then
    gzip -dc "$man_page" | grep -q "^\.TH PWISP 6 .*\"Pigmento Wisp $version\"" ||
        fail "the man page is not for version $version"
fi

skipped=()
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
    skipped+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$destdir/appstream.log" 2>&1 ||
        { cat "$destdir/appstream.log"; fail "appstreamcli validate"; }
else
    skipped+=(appstreamcli)
fi
if command -v groff >/dev/null; then
    # -ww turns on every warning; a clean page prints nothing.
    warnings=$(gzip -dc "$man_page" | groff -man -ww -z 2>&1)
    [[ -z $warnings ]] || fail "groff warns about the man page: $warnings"
else
    skipped+=(groff)
fi

# The package, checked by Debian's own checker: no error and no warning. The informational tags
# are shown too (-I), and each one fails unless it begins as one of these, whose reasons follow:
# - hardening-no-fortify-functions, hardening-no-bindnow: a build without PWISP_HARDENING only
#   (the sanitizer and test trees; the release preset, which makes the package, has it);
# - "spelling-error-in-binary whitH with": not a word of the program. The optimiser writes the
#   spoken colour "white" as a four-byte immediate ("whit", then "e"), and the instruction's
#   bytes after it read as "whitH" to the string scan.
if command -v lintian >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
    allowed=("spelling-error-in-binary whitH with ")
    [[ $hardened == ON ]] || allowed+=("hardening-no-fortify-functions " "hardening-no-bindnow ")
    if "$cpack_command" --config "$build_dir/CPackConfig.cmake" -B "$destdir/package" >"$destdir/cpack.log" 2>&1; then
        package=$(find "$destdir/package" -maxdepth 1 -name 'pwisp_*.deb')
        lintian -I --tag-display-limit 0 "$package" >"$destdir/lintian.log" 2>&1 || true
        while read -r kind _ tag rest; do
            case $kind in
            E: | W:) fail "lintian: $kind $tag $rest" ;;
            I:)
                justified=0
                for prefix in "${allowed[@]}"; do
                    [[ "$tag $rest" == "$prefix"* ]] && justified=1
                done
                [[ $justified -eq 1 ]] || fail "lintian: $kind $tag $rest (an informational tag not justified here)"
                ;;
            esac
        done <"$destdir/lintian.log"
        grep -q . "$destdir/lintian.log" && sed 's/^/  lintian: /' "$destdir/lintian.log"
        echo "lintian: $(basename "$package") checked"
    else
        cat "$destdir/cpack.log"
        fail "cpack"
    fi
else
    skipped+=(lintian)
fi

[[ ${#skipped[@]} -eq 0 ]] || echo "skipped (not installed): ${skipped[*]}"
end_checks "install check: ${#expected[@]} files looked at"
