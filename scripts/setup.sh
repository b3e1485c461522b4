#!/usr/bin/env bash
# Installs the Debian packages that building and testing folimar need,
# skipping apt-get when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev zlib1g-dev libsecret-1-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  gnome-keyring dbus-daemon dbus-bin tinyproxy-bin minisign zip tar procps
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
