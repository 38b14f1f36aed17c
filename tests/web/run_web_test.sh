#!/usr/bin/env bash
# Runs one test of the browser page when what it needs is installed, else reports the test
# skipped (exit status 77) with what is missing.
#   run_web_test.sh [--browser] -- COMMAND...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
needs=(emcc node)
if [ "${1:-}" = "--browser" ]; then
  needs+=(chromium)
  shift
fi
[ "${1:-}" = "--" ] && shift
for tool in "${needs[@]}"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup installs emscripten, nodejs and chromium)"
    exit 77
  fi
done
if [ ! -d "$root/node_modules/playwright-core" ] || [ ! -d "$root/node_modules/three" ]; then
  echo "skipped: the npm packages are not installed (scripts/setup runs npm ci)"
  exit 77
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
exec "$@"
