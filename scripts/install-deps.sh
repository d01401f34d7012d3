#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Pagewright needs.
# Does nothing when everything is present; uses sudo when not run as root.
# With the argument "fuzz" it also installs the clang toolchain and runtime of the fuzz targets.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config git
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev libqt6opengl6-dev
  libgl-dev libxkbcommon-dev libvulkan-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation qt6-translations-l10n
  libzint-dev libmspack-dev libzxing-dev
  imagemagick netpbm poppler-utils
  xvfb xdotool
  locales
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get -o DPkg::Lock::Timeout=600 update -q
  as_root apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# The number-text tests run under a Czech locale to prove they do not depend on it.
if ! locale -a 2>/dev/null | grep -qi '^cs_CZ\.utf-\?8$'; then
  as_root localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8 || echo "warning: could not generate cs_CZ.UTF-8" >&2
fi
