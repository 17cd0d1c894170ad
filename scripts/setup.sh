#!/usr/bin/env bash
# Installs every Debian package that Corvel's build, tests and benchmarks need. Safe to run again:
# when everything is already there it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsqlite3-dev libsqlitecpp-dev libicu-dev libexiv2-dev libexpat1-dev
  libavformat-dev libavcodec-dev libavutil-dev zlib1g-dev libseccomp-dev
  nlohmann-json3-dev libplist-dev libheif-dev libxxhash-dev
  qt6-base-dev qt6-image-formats-plugins libgl1-mesa-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libimage-exiftool-perl
  iso-codes xvfb xdotool python3
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
