# shellcheck shell=bash
# README's marked blocks, each written to a file of its own, with every
# mistake of marking at once (tests/README.md, "README's commands"):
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
