#!/usr/bin/env bash
# Builds the Windows program, build/windows/app/pwisp.exe, on Debian: installs what is missing
# (the MinGW-w64 -posix compilers, wine, NSIS), fetches the sources of SDL2, libpng and zlib
# from Debian's archive with `apt-get source`, cross-builds each as a static library into
# build/windows-deps/prefix (kept between runs: a library already there is not built again),
# then configures and builds the `windows` preset. Nothing is downloaded from anywhere but
# Debian's archive. `--deps-only` stops after the libraries; `--package` also makes the zip and
# the installer with cpack.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/windows-deps
prefix=$deps/prefix
host=x86_64-w64-mingw32
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/windows/mingw-w64-x86_64.cmake

deps_only=0
package=0
for arg in "$@"; do
    case $arg in
    --deps-only) deps_only=1 ;;
    --package) package=1 ;;
    *) echo "usage: $0 [--deps-only] [--package]" >&2; exit 2 ;;
    esac
done

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get is run under one lock, so builds started side by side do not trip over each other.
apt_locked() {
    as_root flock /tmp/apt.lock apt-get "$@"
}

install_missing() {
    local wanted=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  wine wine64 nsis dpkg-dev cmake ninja-build python3 libcli11-dev googletest)
    local missing=()
    for pkg in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "== installing ${missing[*]}"
        apt_locked install -y --no-install-recommends "${missing[@]}"
    fi
}

# apt-get source needs a deb-src entry; when there is none, each Debian entry is mirrored as one.
ensure_deb_src() {
    if grep -qsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
        grep -qsE '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then
        return
    fi
    echo "== adding deb-src entries beside the Debian ones"
    local mirrored
    mirrored=$(mktemp)
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # Stanzas are separated by blank lines; only those of Debian's archive are mirrored.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /URIs:[^\n]*debian\.org/ && /Types:[^\n]*deb/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file" >>"$mirrored"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb .*debian\.org' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$mirrored.list" || true
        if [ -s "$mirrored.list" ]; then
            as_root install -m 644 "$mirrored.list" /etc/apt/sources.list.d/pwisp-deb-src.list
        fi
        rm -f "$mirrored.list"
    fi
    if [ -s "$mirrored" ]; then
        as_root install -m 644 "$mirrored" /etc/apt/sources.list.d/pwisp-deb-src.sources
    fi
    rm -f "$mirrored"
    apt_locked update
}

# The unpacked source of a Debian source package, fetched once.
fetch_source() {
    local name=$1 dir
    dir=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -n 1)
    if [ -z "$dir" ]; then
        (cd "$deps/src" && apt-get source --download-only "$name" >&2 ||
            { apt_locked update >&2 && apt-get source --download-only "$name" >&2; })
        # apt-get has checked the files against the archive's signed index; the uploader's own
        # signature on the .dsc would need debian-keyring.
        (cd "$deps/src" && dpkg-source --no-check -x "$(ls -t "$name"_*.dsc | head -n 1)" >&2)
        dir=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -n 1)
    fi
    echo "$dir"
}

build_zlib() {
    [ -f "$prefix/lib/libz.a" ] && return
    local src
    src=$(fetch_source zlib 'zlib-*')
    echo "== zlib from $src"
    # Debian's zlib source has no Windows makefile; the library is its sixteen C files.
    rm -rf "$deps/build/zlib" && mkdir -p "$deps/build/zlib"
    local file objects=()
    for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
        inftrees trees uncompr zutil; do
        $host-gcc-posix -O2 -c "$src/$file.c" -o "$deps/build/zlib/$file.o" &
        objects+=("$deps/build/zlib/$file.o")
    done
    wait
    $host-ar rcs "$deps/build/zlib/libz.a" "${objects[@]}"
    install -D -m 644 "$deps/build/zlib/libz.a" "$prefix/lib/libz.a"
    install -m 644 "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_libpng() {
    [ -f "$prefix/lib/libpng16.a" ] && return
    local src
    src=$(fetch_source libpng1.6 'libpng1.6-*')
    echo "== libpng from $src"
    cmake -S "$src" -B "$deps/build/libpng" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DCMAKE_CROSSCOMPILING_EMULATOR="" >/dev/null
    cmake --build "$deps/build/libpng" -j "$jobs" >/dev/null
    cmake --install "$deps/build/libpng" >/dev/null
}

# Only what the game uses: a window with its surface (no renderer, no GL), the three audio
# drivers of Windows, events and timers; no joysticks, sensors or tests.
build_sdl2() {
    [ -f "$prefix/lib/libSDL2.a" ] && return
    local src
    src=$(fetch_source libsdl2 'libsdl2-*')
    echo "== SDL2 from $src"
    cmake -S "$src" -B "$deps/build/sdl2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
        -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=OFF \
        -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILE=OFF -DSDL_FILESYSTEM=OFF -DSDL_CPUINFO=ON \
        -DSDL_AUDIO=ON -DSDL_WASAPI=ON -DSDL_DIRECTX=ON -DSDL_XINPUT=OFF \
        -DSDL_VIDEO=ON -DSDL_DUMMYVIDEO=ON -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=ON \
        -DCMAKE_CROSSCOMPILING_EMULATOR="" >/dev/null
    cmake --build "$deps/build/sdl2" -j "$jobs" >/dev/null
    cmake --install "$deps/build/sdl2" >/dev/null
}

# GoogleTest from Debian's googletest package (its source is in /usr/src), for the tests.
build_gtest() {
    [ -f "$prefix/lib/libgtest.a" ] && return
    echo "== GoogleTest from /usr/src/googletest"
    cmake -S /usr/src/googletest -B "$deps/build/gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON \
        -DCMAKE_CROSSCOMPILING_EMULATOR="" >/dev/null
    cmake --build "$deps/build/gtest" -j "$jobs" >/dev/null
    cmake --install "$deps/build/gtest" >/dev/null
}

# CLI11 is header-only: Debian's headers and package file serve any target.
install_cli11() {
    [ -f "$prefix/share/cmake/CLI11/CLI11Config.cmake" ] && return
    mkdir -p "$prefix/include" "$prefix/share/cmake"
    cp -a /usr/include/CLI "$prefix/include/"
    cp -a /usr/share/cmake/CLI11 "$prefix/share/cmake/"
}

install_missing
ensure_deb_src
mkdir -p "$deps/src" "$deps/build" "$prefix/include" "$prefix/lib"
start=$SECONDS
build_zlib
build_libpng
build_sdl2
build_gtest
install_cli11
echo "== libraries ready in $prefix ($((SECONDS - start)) s)"
[ "$deps_only" -eq 1 ] && exit 0

# The build runs the tests under wine to list their cases: its prefix (build/wine, see
# cmake/windows/wine-run.sh) is made first, once, rather than by several of them at once.
if [ ! -f "$root/build/wine/system.reg" ]; then
    started=$SECONDS
    WINEDEBUG=-all "$root/cmake/windows/wine-run.sh" wineboot --init >/dev/null 2>&1 || true
    WINEPREFIX=$root/build/wine wineserver --wait || true
    echo "== wine prefix build/wine made in $((SECONDS - started)) s"
fi
cmake --preset windows
cmake --build --preset windows -j "$jobs"
if [ "$package" -eq 1 ]; then
    (cd build/windows && cpack -G "ZIP;NSIS64")
fi
