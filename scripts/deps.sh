#!/bin/sh
# Installs the Debian packages the build needs, when any is missing, then configures and
# builds. Sourced by the run and test scripts; PRESET picks the CMake preset, TARGETS (a
# space-separated list) limits what is built, JOBS sets the parallel jobs (default: one
# per core).
set -eu
PACKAGES="g++ cmake ninja-build pkg-config libsqlite3-dev nlohmann-json3-dev libglm-dev \
libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev librecast-dev \
libsdl2-dev libepoxy-dev libopenal-dev libstb-dev fonts-dejavu-core \
libgl1-mesa-dri xvfb xauth"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "installing:$missing"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
preset=${PRESET:-default}
cmake --preset "$preset" >/dev/null
JOBS=${JOBS:-$(nproc)}
# shellcheck disable=SC2086
cmake --build --preset "$preset" -j "$JOBS" ${TARGETS:+--target $TARGETS}
