#!/bin/sh
# Fails when two paths in the repository (files, or the folders that hold
# them) differ only by letter case: a Mac or Windows checkout can keep only
# one of them.
#   check-case-collisions.sh SOURCE_DIR
set -eu
src=$1
fail() { echo "check-case-collisions: $*" >&2; exit 1; }

# Any owner may run the tests; the tree is only read.
files=$(git -c safe.directory='*' -c core.quotepath=off -C "$src" ls-files) ||
    fail "$src: git ls-files failed"
[ -n "$files" ] || fail "$src: git lists no file"

printf '%s\n' "$files" | awk '
    {
        path = $0
        do {
            if (!(path in seen)) {
                seen[path] = 1
                key = tolower(path)
                if (key in first) { print "  " first[key] "  and  " path; clashes++ }
                else first[key] = path
            }
        } while (sub(/\/[^\/]*$/, "", path))
        files++
    }
    END {
        if (clashes) { printf "%d paths differ from another only by case\n", clashes; exit 1 }
        printf "%d files, no two paths differ only by case\n", files
    }'
