#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere,
# sets up a working directory with the moved kelvida --init and recalculates
# the example patient file there. Arguments: cmake, the build folder.
set -euo pipefail
cmake=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
prefix=$tmp/moved
for f in bin/kelvida bin/kv-tool share/kelvida/KELVIDA.DTA share/kelvida/EXAMPLE.BAB \
         share/man/man1/kelvida.1.gz share/man/man1/kv-tool.1.gz share/doc/kelvida/HANDBOOK.TXT; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for page in kelvida kv-tool; do
  gzip -dc "$prefix/share/man/man1/$page.1.gz" | grep -c '^\.SH EXIT STATUS' >/dev/null ||
    fail "the man page of $page lacks its EXIT STATUS section"
done

work=$tmp/unit/work
out=$("$prefix/bin/kelvida" --init "$work" --example) || fail "--init ended with $?"
for f in KELVIDA.DTA KPRINT.DRV INSTRUCT.TXT INSTRUC2.TXT CLEARANC HANDBOOK.TXT EXAMPLE.BAB; do
  grep -qx "created $work/$f" <<<"$out" || fail "--init did not report creating $f: $out"
  cmp -s "$prefix/share/kelvida/$f" "$work/$f" || fail "$f is not the installed copy"
done

cd "$work"
status=0
recalc=$("$prefix/bin/kelvida" --recalculate EXAMPLE) || status=$?
[ "$status" = 0 ] || fail "--recalculate EXAMPLE ended with $status: $recalc"
[ -n "$recalc" ] || fail "--recalculate printed nothing"
studies=$(grep -cE '^ *[0-9]+ .* VD ' <<<"$recalc" || true)
[ "$studies" = 12 ] || fail "expected the example's 12 study lines, got $studies: $recalc"

# From a folder without KELVIDA.DTA the message names the command that helps.
cd "$tmp"
status=0
err=$("$prefix/bin/kelvida" --recalculate EXAMPLE 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || fail "--recalculate without KELVIDA.DTA ended with $status"
grep -q "kelvida --init DIR" <<<"$err" || fail "no hint of --init: $err"
echo "installed programs: ok"
