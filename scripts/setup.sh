#!/usr/bin/env bash
# Installs every Debian package the project needs (idempotent: apt-get only runs
# when something is missing).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev qt6-charts-dev
  libsqlite3-dev
  googletest libgtest-dev libgmock-dev
  libxlsxwriter-dev
  mdbtools-dev libglib2.0-dev
  liblhasa-dev jlha-utils
  clang libclang-rt-dev
  fonts-thai-tlwg
  xvfb xauth unzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
