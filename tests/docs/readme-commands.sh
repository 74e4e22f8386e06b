#!/usr/bin/env bash
# README's shell blocks, run as written from the folder each one names,
# after a build: what each prints and how it exits must equal
# tests/docs/readme/NAME.out.
#
#   readme-commands.sh SOURCE_DIR BUILD_TREE WORK_DIR
#
# tests/README.md ("README's commands") says how the blocks are marked and
# the folders they run from: a fresh copy of the repository with
# BUILD_TREE installed in its dist/ for each block (@ROOT@), which holds
# what the two archives unpack to, and a home folder with X-Plane and an
# aircraft in it (@HOME@). The Windows blocks (```bat) are
# readme-windows.sh's.
#
# The output is standard output, "-- stderr", standard error, "-- exit
# status N", and the files the block wrote or changed in either folder,
# with the folders written @ROOT@ and @HOME@. With ORVANE_UPDATE_SCENARIOS=1
# in the environment the outputs are written over the expected files.
set -uo pipefail
source_dir=$1
tree=$2
work=$3
readme=$source_dir/README.md
expected_dir=$source_dir/tests/docs/readme

rm -rf "$work"
mkdir -p "$work/blocks" "$work/template/root" "$work/template/home" "$work/out"

# ---- The blocks, each to blocks/NAME.sh (NAME.bat: readme-windows.sh runs those).
source "$(dirname "$0")/readme-blocks.sh"
readme_blocks "$readme" "$work/blocks" || exit 1

failed=0
for expected in "$expected_dir"/*.out; do
    [ -e "$expected" ] || continue
    name=$(basename "$expected" .out)
    if [ ! -e "$work/blocks/$name.sh" ] && [ ! -e "$work/blocks/$name.bat" ]; then
        echo "README.md has no block marked '$name' any more: remove tests/docs/readme/$name.out"
        failed=1
    fi
done

# ---- The folders the blocks run from.
root=$work/template/root
tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$root" -xf - || exit 1
cmake --install "$tree" --prefix "$root/dist" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
mkdir -p "$root/build"
ln -s "$tree" "$root/build/run-linux"
aircraft="$work/template/home/X-Plane 12/Aircraft/Kestrine"
mkdir -p "$aircraft/plugins"
: >"$aircraft/Kestrine.acf"
cp -R "$root/dist/Orvane" "$aircraft/plugins/Orvane"

# Every file below the two folders with its checksum, but the build tree.
listing() {
    (cd "$1" && find root home -path root/build/run-linux -prune -o -type f -print0 | sort -z |
        xargs -0 -r md5sum)
}
listing "$work/template" >"$work/template.files"

for block in "$work/blocks"/*.sh; do
    [ -e "$block" ] || continue
    name=$(basename "$block" .sh)
    folder=$(head -n 1 "$block")
    # The folder the block runs from, below the copy of the repository.
    case "$folder" in
        "# from the repository's root, after ./scripts/run"*) from=. ;;
        # dist/ holds what the two archives unpack to.
        "# from the folder holding Orvane/ and Orvane-tools/"*) from=dist ;;
        *)
            echo "README block '$name' does not begin with a comment naming a folder this test makes:"
            echo "  # from the repository's root, after ./scripts/run"
            echo "  # from the folder holding Orvane/ and Orvane-tools/, ..."
            failed=1
            continue
            ;;
    esac
    here=$work/run/$name
    rm -rf "$here"
    mkdir -p "$here"
    cp -a "$work/template/root" "$work/template/home" "$here"/
    (cd "$here/root/$from" && HOME="$here/home" bash "$block" >"$here/stdout" 2>"$here/stderr")
    status=$?
    listing "$here" >"$here/after.files"
    output=$work/out/$name.out
    {
        cat "$here/stdout"
        echo "-- stderr"
        cat "$here/stderr"
        echo "-- exit status $status"
        echo "-- files written:"
        # Lines of the listing after the run that it did not have before: new or changed.
        sort "$work/template.files" >"$here/before.sorted"
        sort "$here/after.files" | comm -13 "$here/before.sorted" - | sed 's/^[0-9a-f]*  /   /'
        echo "-- files removed:"
        sed 's/^[0-9a-f]*  //' "$here/after.files" | sort >"$here/after.names"
        sed 's/^[0-9a-f]*  //' "$work/template.files" | sort | comm -23 - "$here/after.names" | sed 's/^/   /'
    } | sed -e "s|$here/root|@ROOT@|g" -e "s|$here/home|@HOME@|g" -e "s|^   root/|   @ROOT@/|" \
            -e "s|^   home/|   @HOME@/|" >"$output"
    readme_expect "$name" "$output" "$expected_dir" || failed=1
done
exit $failed
