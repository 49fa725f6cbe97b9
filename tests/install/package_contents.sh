#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds
# and what it depends on. Arguments: cpack, the build folder.
set -euo pipefail
cpack=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$tmp"/kelvida_*.deb)
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for f in usr/bin/kelvida usr/bin/kv-tool usr/share/kelvida/KELVIDA.DTA usr/share/kelvida/KPRINT.DRV \
         usr/share/kelvida/EXAMPLE.BAB usr/share/man/man1/kelvida.1.gz usr/share/man/man1/kv-tool.1.gz \
         usr/share/doc/kelvida/HANDBOOK.TXT usr/share/doc/kelvida/copyright usr/share/doc/kelvida/changelog.gz; do
  grep -q " \./$f\$" <<<"$contents" || fail "package lacks /$f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libhpdf-2.3.0 libncursesw6 libc6; do
  grep -q "\b$d\b" <<<"$depends" || fail "package does not depend on $d"
done

# Where lintian is installed (CI installs it), it finds no error in the package.
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports an error"
fi
