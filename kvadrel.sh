#!/usr/bin/env bash
# Sets up, builds and runs Kvadrel on Debian or Ubuntu.
#   ./kvadrel.sh run       install what is missing, build, start the program's window
#   ./kvadrel.sh test      install what is missing, build, run the whole test suite
#   ./kvadrel.sh sanitize  the whole test suite built with clang's address and
#                          undefined behaviour sanitizers
#   ./kvadrel.sh package   build the Debian package (build-package/kvadrel_*.deb) and
#                          check it with lintian, appstreamcli and desktop-file-validate
#   ./kvadrel.sh deps PKG  install Debian packages when they are missing
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ qt6-base-dev libbenchmark-dev libproj-dev proj-bin gpsbabel gdal-bin libxml2-utils python3 libqt6svg6 qt6-translations-l10n qt6-l10n-tools fonts-dejavu-core desktop-file-utils locales librsvg2-bin dpkg-dev file)

install_missing() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The tests run under the C locale and under the Russian one (decimal ","),
# the setting of the program's users.
ensure_russian_locale() {
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && return
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Generating the ru_RU.UTF-8 locale"
  if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null; then
    "${sudo[@]}" sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen
  else
    "${sudo[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  fi
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build
}

case "${1:-}" in
  run)
    install_missing
    build
    exec ./build/bin/kvadrel
    ;;
  test)
    install_missing
    ensure_russian_locale
    build
    # The window tests need no display.
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
    ;;
  sanitize)
    install_missing clang libclang-rt-14-dev
    ensure_russian_locale
    CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVADREL_SANITIZE=ON
    cmake --build build-sanitize
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
    ;;
  package)
    install_missing lintian appstream dpkg-dev
    cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    cmake --build build-package
    rm -f build-package/kvadrel_*.deb
    (cd build-package && cpack -G DEB)
    deb=$(ls build-package/kvadrel_*.deb)
    desktop-file-validate packaging/kvadrel.desktop
    appstreamcli validate --no-net --pedantic packaging/io.github.kvadrel.kvadrel.metainfo.xml
    # Any error or warning fails; informational tags are printed, not fatal.
    lintian --pedantic --info --fail-on error,warning "$deb"
    echo "Package: $deb"
    ;;
  deps)
    shift
    install_missing "$@"
    ;;
  *)
    echo "usage: $0 run|test|sanitize|package|deps PKG..." >&2
    exit 2
    ;;
esac
