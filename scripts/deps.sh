#!/usr/bin/env bash
# Installs the Debian packages quorlin needs to build, test and run, when they are missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ libgtest-dev googletest clang libclang-rt-dev
      qt6-base-dev qt6-base-dev-tools libgl-dev
      # The graph window's plotting library (its Qt 6 build is the one we link).
      libqcustomplot-dev
      # ogrinfo, which reads back the KML files we write.
      gdal-bin
      # Python, whose csv module reads back the CSV files we write.
      python3
      # Gnumeric's ssconvert, a spreadsheet's importer that reads back the CSV files we write.
      gnumeric
      # The ".tlm" file-type registration: the MIME and desktop database tools, the icon theme it adds to.
      shared-mime-info desktop-file-utils hicolor-icon-theme
      # The start-up tests: a virtual X display, the tools that find the viewer's window on it, and the
      # X library they close it with.
      xvfb x11-utils libxcb1-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
