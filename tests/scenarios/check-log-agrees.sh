#!/bin/sh
# The log lines that orvane-check predicts for a setup file are the lines the
# built plug-in writes for it: the plug-in runs on a simulator folder that
# holds the file as its Orvane.ini, the checker on the file itself.
#   check-log-agrees.sh WINE SIM PLUGIN CHECKER INI WORK SCENARIO TRANSCRIPT
# WINE is empty for Linux programs. The plug-in's transcript is left in
# TRANSCRIPT, for the Windows tree to compare with the Linux one.
set -eu
wine=$1 sim=$2 plugin=$3 checker=$4 ini=$5 work=$6 scenario=$7 transcript=$8
setup=$work/sim/Resources/plugins/Orvane
rm -rf "$work"
mkdir -p "$setup" "$(dirname "$transcript")"
cp "$ini" "$setup/Orvane.ini"
# Under the name it is installed by, so that the transcript names the same
# file on every platform.
cp "$plugin" "$work/Orvane.xpl"
plugin=$work/Orvane.xpl

# shellcheck disable=SC2086  # WINE and the wrapper are words or nothing
${ORVANE_SCENARIO_WRAPPER:-} $wine "$sim" --plugin "$plugin" --sim-folder "$work/sim" "$scenario" >"$transcript" || {
    echo "check-log-agrees: the scenario failed" >&2; cat "$transcript" >&2; exit 1; }
status=0
# shellcheck disable=SC2086
$wine "$checker" "$ini" >"$work/check.out" 2>"$work/check.err" || status=$?
[ "$status" -le 1 ] || { echo "check-log-agrees: the check failed ($status)" >&2; cat "$work/check.err" >&2; exit 1; }

# The check shows tabs, backslashes and bytes outside printable ASCII escaped.
# Where the setup file is comes from where the plug-in is installed, which the
# check cannot know: that line is the plug-in's alone.
LC_ALL=C sed -n 's/^\[[0-9.]*\] log: //p' "$transcript" | grep -v '^Orvane - setup file ' |
    LC_ALL=C perl -pe 'chomp; s/\\/\\\\/g; s/\t/\\t/g; s/([^\x20-\x7E])/sprintf("\\x%02X", ord $1)/ge; $_ .= "\n"' \
        >"$work/plugin.log"
LC_ALL=C sed -n '/^The plug-in will log:$/,/^Doors:$/s/^  //p' "$work/check.out" >"$work/predicted.log"
[ -s "$work/plugin.log" ] || { echo "check-log-agrees: the plug-in logged nothing" >&2; exit 1; }
[ -s "$work/predicted.log" ] || {
    echo "check-log-agrees: the check (exit status $status) predicted no log lines; it printed:" >&2
    cat "$work/check.out" "$work/check.err" >&2; exit 1; }
if ! diff -u "$work/plugin.log" "$work/predicted.log"; then
    echo "check-log-agrees: $(basename "$ini"): the check predicts other log lines than the plug-in writes" >&2
    exit 1
fi
