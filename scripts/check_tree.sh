#!/bin/sh
# Checks the tree meets its own rules before the tests run: every C++ file formatted with the
# committed .clang-format, and no code or comment that points at outside design documents by
# part number or by name. Lists every offending file; exits 1 when there is any.
# (Warnings as errors are the build's part: see CMakeLists.txt.)
cd "$(dirname "$0")/.."
status=0

files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')

# One run over all files; its diagnostics start with the file name.
unformatted=$(clang-format --dry-run --Werror $files 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "Not formatted (run clang-format -i on them):" >&2
  for f in $unformatted; do echo "  $f" >&2; done
  status=1
fi

words=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.cmake' \
  '*CMakeLists.txt' '*.sh' | xargs grep -nE 'Part [0-9]|[s]pecification' 2>/dev/null)
if [ -n "$words" ]; then
  echo "Code or comments pointing at outside design documents:" >&2
  echo "$words" | sed 's/^/  /' >&2
  status=1
fi

exit $status
