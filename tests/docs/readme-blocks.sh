# shellcheck shell=bash
# README's marked blocks, each written to a file of its own, with every
# mistake of marking at once (tests/README.md, "README's commands"), and
# their outputs against the expected ones.
#
#   readme_blocks README.md FOLDER
#
# writes FOLDER/NAME.sh for a ```sh block marked <!-- README test: NAME -->
# and FOLDER/NAME.bat for a ```bat block (a Windows command prompt's), and
# fails after naming each mistake.
readme_blocks() {
    awk -v blocks="$2" '
        function complain(text) { printf "README.md:%d: %s\n", NR, text; bad = 1 }
        /^[ \t]*```/ {
            if (fence) { fence = 0; if (name != "") close(file); name = ""; previous = ""; next }
            fence = 1
            shell = $0 ~ /^[ \t]*```(sh|bash|shell|console)[ \t]*$/
            batch = $0 ~ /^[ \t]*```(bat|cmd|batch)[ \t]*$/
            if (marking != "" && !shell && !batch)
                complain("a README test marking stands above a block that is no ```sh or ```bat block")
            if (shell || batch) {
                if (marking ~ /^not run, ./) {
                    name = ""
                } else if (marking ~ /^[a-z0-9][a-z0-9-]*$/) {
                    if (marking in seen) complain("a second block is named " marking)
                    seen[marking] = 1
                    name = marking
                    file = blocks "/" name (shell ? ".sh" : ".bat")
                    printf "" > file
                } else {
                    complain("a " (shell ? "shell" : "command prompt") " block without a marking on the line above " \
                             "it: write <!-- README test: NAME --> to run it as a test, or <!-- README test: not " \
                             "run, WHY --> to leave it out")
                    name = ""
                }
            }
            marking = ""
            next
        }
        fence { if (name != "") print > file; next }
        /^[ \t]*<!-- README test: .* -->[ \t]*$/ {
            if (marking != "") complain("a README test marking stands above another")
            marking = $0
            sub(/^[ \t]*<!-- README test: /, "", marking)
            sub(/ -->[ \t]*$/, "", marking)
            next
        }
        /[^ \t]/ { if (marking != "") complain("a README test marking stands above text, not a ```sh block"); marking = "" }
        END {
            if (fence) complain("a block is never closed")
            if (marking != "") complain("a README test marking stands above nothing")
            exit bad
        }' "$1"
}

# A block's output against its expected file tests/docs/readme/NAME.out (in
# EXPECTED_DIR), which ORVANE_UPDATE_SCENARIOS=1 writes instead; 1, after
# saying why, when they differ or there is none:
#
#   readme_expect NAME OUTPUT EXPECTED_DIR
readme_expect() {
    local name=$1 output=$2 expected_dir=$3
    if [ "${ORVANE_UPDATE_SCENARIOS:-}" = 1 ]; then
        cp "$output" "$expected_dir/$name.out"
    elif [ ! -e "$expected_dir/$name.out" ]; then
        echo "README block '$name': no expected output tests/docs/readme/$name.out; it printed:"
        cat "$output"
        return 1
    elif ! diff -u "$expected_dir/$name.out" "$output"; then
        echo "README block '$name' does not print what tests/docs/readme/$name.out says (above, the difference)"
        return 1
    fi
    return 0
}
