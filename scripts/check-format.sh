#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change a C++ file of the
# tree. Run from anywhere; `clang-format -i FILE` mends a file it names.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r file; do
  if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (clang-format -i $file)" >&2
    status=1
  fi
done < <(git ls-files '*.cpp' '*.h')
exit $status
