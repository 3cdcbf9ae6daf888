#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the local servers need.
# Only what is missing is installed; safe to run again. `setup.sh armhf` installs instead
# what the 32-bit ARM cross-build and its suite under qemu-user need (cmake/armhf-toolchain.cmake).
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    return 0
  fi
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

if [ "${1:-}" = "armhf" ]; then
  # The armhf builds of the libraries, beside the native ones (multi-arch). Header-only and
  # arch-independent packages (nlohmann-json, CLI11) come from the native list.
  dpkg --print-foreign-architectures | grep -qx armhf || { $SUDO dpkg --add-architecture armhf; $SUDO apt-get update -qq; }
  ARMHF=(
    libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
    libcurl4-openssl-dev libssl-dev libbz2-dev libcpp-httplib-dev libsqlite3-dev libpq5
    libenet-dev libicu-dev libidn2-dev libpng-dev libjpeg-dev
    libsdl2-dev libfreetype-dev libgl-dev libopengl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  )
  install_missing g++-arm-linux-gnueabihf qemu-user-static binfmt-support "${ARMHF[@]/%/:armhf}"

  # libpq-dev is not multi-arch (its headers clash with the native package's), so its armhf
  # build of the same version as libpq5:armhf is unpacked into a folder of its own, which the
  # toolchain file gives pkg-config.
  pq="/usr/local/lib/arm-linux-gnueabihf/libpq-dev"
  version="$(dpkg-query -W -f='${Version}' libpq5:armhf)"
  if [ "$(cat "$pq/version" 2>/dev/null)" != "$version" ]; then
    work="$(mktemp -d)"
    (cd "$work" && apt-get download "libpq-dev:armhf=$version" 2>/dev/null)
    $SUDO rm -rf "$pq"
    $SUDO mkdir -p "$pq/pkgconfig"
    dpkg-deb -x "$work"/libpq-dev_*_armhf.deb "$work/x"
    $SUDO cp -r "$work/x/usr/include/postgresql" "$pq/include"
    $SUDO ln -s /usr/lib/arm-linux-gnueabihf/libpq.so.5 "$pq/libpq.so"
    printf '%s\n' "prefix=$pq" 'includedir=${prefix}/include' 'libdir=${prefix}' '' \
      'Name: libpq' 'Description: PostgreSQL libpq library (armhf)' "Version: ${version%%-*}" \
      'Cflags: -I${includedir}' 'Libs: -L${libdir} -lpq' | $SUDO tee "$pq/pkgconfig/libpq.pc" >/dev/null
    echo "$version" | $SUDO tee "$pq/version" >/dev/null
    rm -rf "$work"
  fi

  # The programs that tests start as children (the game, the room server) are ARM binaries:
  # the kernel hands them to qemu through binfmt_misc.
  [ -e /proc/sys/fs/binfmt_misc/register ] || $SUDO mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  [ -e /proc/sys/fs/binfmt_misc/qemu-arm ] || $SUDO update-binfmts --enable qemu-arm
  grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-arm || $SUDO update-binfmts --enable qemu-arm
  exit 0
fi

PACKAGES=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libcurl4-openssl-dev libssl-dev libbz2-dev bzip2 openssl
  nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql
  libenet-dev libcli11-dev
  libicu-dev libidn2-dev libpng-dev libjpeg-dev
  libsdl2-dev libfreetype-dev libgl-dev libopengl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core fonts-farsiweb xvfb xauth
  python3
)

# clang with its runtime libraries (libFuzzer, the sanitizers) for the fuzz targets in CI.
PACKAGES+=(
  clang libclang-rt-dev
)

install_missing "${PACKAGES[@]}"
