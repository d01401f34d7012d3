#!/bin/bash
# PlatformHasOneHome.sh <platform library> <module>...
# Fails when a module (shared library or executable) holds its own copy of anything the platform
# library defines: each such copy is a second code table, reference device or class registry in
# the same process. Weak and unique symbols (inline functions, templates) are shared by the loader,
# and local code (a compiler's private clone of an instantiated template) holds no state: neither
# counts.
set -euo pipefail

platform=$1
shift

defined() {
    nm -C --defined-only "$1" 2>/dev/null | awk '$2 ~ /^[TDdBbRr]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
        grep 'pw::' | sort -u
}

own=$(mktemp)
trap 'rm -f "$own"' EXIT
defined "$platform" >"$own"
if [ ! -s "$own" ]; then
    echo "no platform symbols found in $platform" >&2
    exit 2
fi

status=0
for module in "$@"; do
    copies=$(defined "$module" | comm -12 "$own" - || true)
    if [ -n "$copies" ]; then
        echo "$(basename "$module") holds its own copy of $(echo "$copies" | wc -l) platform symbols, e.g.:"
        echo "$copies" | head -5 | sed 's/^/    /'
        status=1
    fi
done
exit $status
