#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the game need, when any is missing.
# Sourced by the other scripts; safe to run again.
set -euo pipefail

ENGINE_DEBIAN_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libspdlog-dev nlohmann-json3-dev libcli11-dev
  libsqlite3-dev libssl-dev
  libbox2d-dev libpolyclipping-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  librsvg2-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core
  libcurl4-openssl-dev
  libwebkit2gtk-4.1-dev libnotify-dev libcpp-httplib-dev
  xvfb xauth dbus-daemon
)

# Only scripts/screens needs this: it gives a store values the shipped levels cannot reach.
ENGINE_SCREENS_PACKAGES=(sqlite3)

# install_missing_packages [PACKAGE...]: the named packages, or the ones every build needs.
install_missing_packages() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${ENGINE_DEBIAN_PACKAGES[@]}")
  local missing=()
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing Debian packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The repository root, whatever the caller's working folder.
PROJECT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Configures (once) and builds one CMake preset: build_preset NAME [TARGET...]
# Runs in a subshell so the caller's working folder (and relative paths it was given) stay.
build_preset() {
  (
    local preset=$1
    shift
    cd "$PROJECT_ROOT"
    [ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
    if [ $# -gt 0 ]; then
      cmake --build --preset "$preset" --target "$@"
    else
      cmake --build --preset "$preset"
    fi
  )
}
