#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Uses sudo when not run as root. Usage: scripts/install-dependencies.sh [--for-tests|--for-web]
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev libspeechd-dev)
# The page (scripts/web.sh); the browser test also needs the three engines (Chromium, Firefox ESR,
# WebKitGTK's WebDriver and MiniBrowser), a sound server to play into and record from, and npm.
web_packages=(cmake ninja-build emscripten python3)
if [[ "${1:-}" == "--for-tests" ]]; then
    packages+=(xvfb xauth x11-apps x11-utils xdotool imagemagick python3 clang desktop-file-utils appstream dpkg-dev lintian
               "${web_packages[@]}" chromium firefox-esr webkit2gtk-driver pulseaudio pulseaudio-utils
               speech-dispatcher speech-dispatcher-audio-plugins libxdamage-dev)
    command -v npm >/dev/null || packages+=(npm)
elif [[ "${1:-}" == "--for-web" ]]; then
    packages=("${web_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
