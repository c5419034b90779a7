# shellcheck shell=bash
# Sourced by the install tests: a scratch folder that goes at the end, and the failure report.
set -euo pipefail
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# same_file <expected> <actual> <what>
same_file() { cmp -s -- "$1" "$2" || fail "$3: $2 differs from $1"; }

# wait_for <seconds> <command...>: polls the command until it succeeds; the bound only stops a hang.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
