#!/usr/bin/env bash
# Runs a configure or build command with its output in a log file instead of the terminal.
# On a terminal one line shows the build's progress ("build: 120/498"), rewritten in place;
# elsewhere nothing is printed while it runs. On failure the last error lines and the log's
# name are printed and the command's exit code returned.
# Usage: build_quietly.sh LABEL LOG_FILE COMMAND [ARGS...]
set -uo pipefail
label=$1
log=$2
shift 2
mkdir -p "$(dirname "$log")"
: >"$log"
tty=0
[ -t 1 ] && tty=1
status=0
if [ "$tty" -eq 1 ]; then
  # Ninja's "[N/M]" steps become the progress line; everything goes to the log as it comes.
  "$@" 2>&1 | tee -a "$log" | while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      printf '\r\033[K%s: %s/%s' "$label" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done
  status=${PIPESTATUS[0]}
  printf '\r\033[K'
else
  "$@" >>"$log" 2>&1 || status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "$label: failed (exit $status); the full log is $log"
  grep -E "error|Error|FAILED" "$log" | head -n 20
fi
exit "$status"
