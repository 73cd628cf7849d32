#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config git ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev libharfbuzz-dev libfontconfig-dev libfreetype-dev
  libcups2-dev cups cups-client cups-ipp-utils printer-driver-cups-pdf
  libpng-dev libdeflate-dev libjpeg62-turbo-dev libgif-dev zlib1g-dev libpaper-dev
  libgtk-3-dev
  fonts-liberation2 fonts-dejavu-core
  poppler-utils qpdf ghostscript zbar-tools imagemagick xvfb xauth xdotool xclip openbox x11-utils
  clang libclang-rt-14-dev
  pybind11-dev python3-pybind11 python3-pytest python3-dev python3-jsonschema python3-reportlab
  doxygen
  dbus avahi-daemon
  shared-mime-info xdg-utils desktop-file-utils man-db bash-completion
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [ "$status" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
