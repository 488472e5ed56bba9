#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Does nothing when all of them are present already.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git clang-format
    # clang: `make test` compiles the fuzz build's code with it too, and `make fuzz` builds with it
    # (libFuzzer and the sanitizer runtimes).
    clang libclang-rt-dev
    juce-modules-source juce-tools
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth x11-utils openbox imagemagick
    libasound2-dev libjack-jackd2-dev jackd2
    libfreetype-dev libfontconfig1-dev fonts-dejavu-core
    libx11-dev libxrandr-dev libxtst-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libxrender-dev
    libcurl4-openssl-dev libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libgl-dev libgl1-mesa-dri libglu1-mesa-dev
    # The visualiser's OpenGL picture on this system and in its tests under Xvfb: Mesa's GLX library and
    # its software renderer (llvmpipe, in libgl1-mesa-dri); its picture is drawn off screen through EGL.
    libglx-mesa0 libegl-dev libegl-mesa0
    libssl-dev
    libpulse-dev pulseaudio pulseaudio-utils
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libswscale-dev libmp3lame-dev
    libdbus-1-dev libspeechd-dev dbus-daemon
    # The reader of XML from outside (projects, settings, music libraries, the plug-in scan's replies).
    libexpat1-dev
    # The screen-reader test: the desktop's accessibility bus and registry, and a client on them.
    dbus at-spi2-core python3-pyatspi
    # The desktop's file handler (xdg-open) that opens the manual.
    xdg-utils
    # The jam-room library's service socket and the web remote's server: WebSocket and HTTP.
    libboost-dev
    # The jam-room audio codec, and remote help's picture tiles and its TURN relay in tests.
    libopus-dev libturbojpeg0-dev coturn
    # Remote help's peer connection: the ICE agent and SCTP of its data channels (DTLS is OpenSSL's).
    libnice-dev libusrsctp-dev
    # Tests: the reference loudness meter that the media loudness is checked against.
    libebur128-dev
    # Tests: media files made with the ffmpeg command, the web remote's page in a headless browser,
    # and its QR codes decoded back.
    ffmpeg chromium chromium-driver python3-selenium zbar-tools
    # Speech to text of songs for their lyrics, and the spoken words its tests recognise.
    libpocketsphinx-dev pocketsphinx-en-us flite sox
    # Benchmark only: the LV2 host and the peer plug-ins the effects are timed against.
    liblilv-dev lv2-dev lsp-plugins-lv2 x42-plugins calf-plugins
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run() { "$@"; }
else
    run() { sudo "$@"; }
fi
run apt-get update
run env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
