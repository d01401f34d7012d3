#!/bin/bash
# PlatformHasOneHome.sh <platform library>... -- <module>...
# Fails when a module (shared library or executable) holds its own copy of anything a platform
# library defines: each such copy is a second code table, reference device, class registry or
# resource table in the same process. Weak and unique symbols (inline functions, templates) are
# shared by the loader, and local code (a compiler's private clone of an instantiated template)
# holds no state: neither counts.
set -euo pipefail

homes=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    homes+=("$1")
    shift
done
[ $# -gt 0 ] && shift

defined() {
    nm -C --defined-only "$1" 2>/dev/null | awk '$2 ~ /^[TDdBbRr]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
        grep 'pw::' | sort -u
}

own=$(mktemp)
trap 'rm -f "$own"' EXIT
status=0
for home in "${homes[@]}"; do
    defined "$home" >"$own"
    if [ ! -s "$own" ]; then
        echo "no platform symbols found in $home" >&2
        exit 2
    fi
    for module in "${homes[@]}" "$@"; do
        [ "$module" = "$home" ] && continue
        copies=$(defined "$module" | comm -12 "$own" - || true)
        if [ -n "$copies" ]; then
            echo "$(basename "$module") holds its own copy of $(echo "$copies" | wc -l) symbols of $(basename "$home"), e.g.:"
            echo "$copies" | head -5 | sed 's/^/    /'
            status=1
        fi
    done
done
exit $status
