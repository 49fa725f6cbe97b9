#!/usr/bin/env bash
# Makes sure the Debian packages the build, the tests, the benchmarks, the
# fuzz targets and the package need are installed. Installs the missing ones
# with apt-get when it runs as root or sudo works without a password;
# otherwise prints the one apt-get line to run and ends with status 1.
# Running it again changes nothing once everything is there.
set -euo pipefail

packages=(
  build-essential cmake        # compiler, make, CMake/CTest/CPack
  libncurses-dev               # the real terminal (ncursesw)
  libhpdf-dev                  # PDF print destination (libharu)
  fonts-dejavu-core            # the monospaced font embedded in PDF pages
  libgtest-dev libbenchmark-dev tmux less poppler-utils  # tests and benchmarks
  dpkg-dev file                # cpack -G DEB: dpkg-shlibdeps and file
  lintian                      # the package's check
)
# --fuzz: also what CI alone needs (libFuzzer and the sanitizers' runtime for
# the fuzz targets, clang-format for the format check), which a unit running
# the programs does not.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev clang-format)
fi

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps: not a Debian system; install the equivalents of: ${packages[*]}" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: missing Debian packages: ${missing[*]}" >&2
if [ "$(id -u)" = 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  echo "install-deps: run this, then start again:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
# A fresh machine may hold no package lists yet.
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
