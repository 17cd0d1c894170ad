#!/usr/bin/env bash
# The core must build without Qt: no Qt header may be included under core/.
set -euo pipefail
root=${1:-core}
if hits=$(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Z]|Qt[A-Za-z]*/)' "$root"); then
  echo "Qt includes under $root:"
  echo "$hits"
  exit 1
fi
echo "core has no Qt includes"
