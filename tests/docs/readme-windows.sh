#!/usr/bin/env bash
# README's Windows blocks (```bat, for a command prompt), run under wine's
# cmd as written, from the two release archives as an author unpacks them:
# what each prints and how it exits must equal tests/docs/readme/NAME.out.
#
#   readme-windows.sh SOURCE_DIR WORK_DIR WINE LINUX_TREE WINDOWS_TREE MAC_TREE WEB_TREE
#
# The archives are made from the four trees (tests/release/make-archives.sh)
# and unpacked side by side into a fresh folder for each block, which must
# begin "rem from the folder holding Orvane\ and Orvane-tools\". The output
# is standard output, "-- stderr", standard error, "-- exit status N", and
# the files the block wrote or changed in that folder, written
# @FOLDER@\NAME. With ORVANE_UPDATE_SCENARIOS=1 in the environment the
# outputs are written over the expected files. And the command lines of the
# tools' README.txt are README's, as tested here and by readme-commands.sh.
set -uo pipefail
source_dir=$1
work=$2
wine=$3
shift 3
expected_dir=$source_dir/tests/docs/readme

rm -rf "$work"
mkdir -p "$work/blocks" "$work/template" "$work/out"
source "$(dirname "$0")/readme-blocks.sh"
readme_blocks "$source_dir/README.md" "$work/blocks" || exit 1

bash "$source_dir/tests/release/make-archives.sh" "$source_dir" "$work/dist" "$@" || exit 1
for archive in "$work"/dist/*.zip; do
    (cd "$work/template" && unzip -q -o "$archive") || exit 1
done

listing() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r md5sum); }
listing "$work/template" >"$work/template.files"

failed=0
ran=0
for block in "$work/blocks"/*.bat; do
    [ -e "$block" ] || continue
    name=$(basename "$block" .bat)
    ran=$((ran + 1))
    case "$(head -n 1 "$block")" in
        'rem from the folder holding Orvane\ and Orvane-tools\'*) ;;
        *)
            echo "README block '$name' does not begin with a line naming a folder this test makes:"
            echo '  rem from the folder holding Orvane\ and Orvane-tools\, ...'
            failed=1
            continue
            ;;
    esac
    here=$work/run/$name
    rm -rf "$here"
    mkdir -p "$(dirname "$here")"
    cp -a "$work/template" "$here"
    # The block itself stays outside the folder, named as wine's drive Z: has it.
    batch='Z:'$(printf '%s' "$block" | tr '/' '\\')
    (cd "$here" && "$wine" cmd /q /c "$batch" >"$work/$name.stdout" 2>"$work/$name.stderr")
    status=$?
    listing "$here" >"$work/$name.after"
    output=$work/out/$name.out
    {
        cat "$work/$name.stdout"
        echo "-- stderr"
        cat "$work/$name.stderr"
        echo "-- exit status $status"
        echo "-- files written:"
        sort "$work/template.files" >"$work/$name.before"
        sort "$work/$name.after" | comm -13 "$work/$name.before" - | sed -e 's/^[0-9a-f]*  \.\//   @FOLDER@\\/' -e 's|/|\\|g'
    } >"$output"
    readme_expect "$name" "$output" "$expected_dir" || failed=1
done
if [ "$ran" -eq 0 ]; then
    echo "README.md has no Windows block (\`\`\`bat) to run"
    failed=1
fi

# The tools' README.txt shows the same command lines as README's blocks
# (a shell line continued with a backslash as one).
{
    awk '{ if (sub(/ *\\$/, " ")) { held = held $0; next } print held $0; held = "" }' "$work"/blocks/*.sh
    cat "$work"/blocks/*.bat
} | tr -s ' ' >"$work/readme-commands.txt"
grep -E '^    (\./)?Orvane-tools[/\\]' "$source_dir/host/sim/tools-README.txt" | sed 's/^    //' | while IFS= read -r line; do
    flat=$(printf '%s' "$line" | sed 's|^\./||' | tr -s ' ')
    if ! grep -qxF -- "$flat" "$work/readme-commands.txt"; then
        echo "host/sim/tools-README.txt shows a command README.md does not run as a test: $line"
        exit 1
    fi
done || failed=1
exit $failed
