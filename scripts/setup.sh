#!/usr/bin/env bash
# Installs what is missing, builds, and then starts the application ("run") or runs every test
# ("test"). Works as root on a fresh Debian machine; as another user it uses sudo for apt-get.
set -euo pipefail

mode="${1:-run}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PRIVANTO_BUILD_DIR:-$root/build}"

packages=(
  build-essential cmake pkg-config git clang-format
  libgtk-4-dev libwebkitgtk-6.0-dev libsoup-3.0-dev libbrotli-dev libsecret-1-dev
  nlohmann-json3-dev libgtest-dev googletest libx11-dev libxtst-dev
  librsvg2-bin dpkg-dev desktop-file-utils appstream
  locales webkit2gtk-driver xvfb xauth dbus-daemon gnome-keyring poppler-utils poppler-data imagemagick libreoffice-writer-nogui libreoffice-calc-nogui fonts-noto-color-emoji fonts-dejavu-core fonts-symbola
)

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# Node.js may come from another packaging that ships npm itself: look for the commands.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  sudo=""
  [[ "$(id -u)" == 0 ]] || sudo="sudo"
  echo "Installiere: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$root"
# npm ci again only when the lock file changed since the last install.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi

# Only the test build lets the HTTP client reach the tests' loopback server.
test_build=OFF
[[ "$mode" == test ]] && test_build=ON
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRIVANTO_TEST_BUILD="$test_build"
cmake --build "$build" -j"$(nproc)"

case "$mode" in
  run)
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
      echo "Keine grafische Anzeige gefunden: starte unter xvfb-run."
      exec xvfb-run -a -s "-screen 0 1400x900x24" "$build/privanto"
    fi
    exec "$build/privanto"
    ;;
  test)
    # The build type a packager uses must build too, without warnings (they are errors).
    cmake -S "$root" -B "$build/release" -DCMAKE_BUILD_TYPE=Release -DPRIVANTO_TEST_BUILD=OFF
    cmake --build "$build/release" -j"$(nproc)" --target privanto host_tests
    cd "$build"
    # Two at a time: window tests one after another, page and host tests beside them.
    exec ctest --output-on-failure --timeout 900 -j2
    ;;
  *)
    echo "Aufruf: $0 run|test" >&2
    exit 2
    ;;
esac
