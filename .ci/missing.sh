# shellcheck shell=bash
# Sourced by the CI legs. A leg whose tool is missing is skipped where a
# person runs it by hand, and fails under CI (CI=true), where .ci/run has
# installed every tool and a skip would pass a leg that never ran.
missing() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $1" >&2
    exit 1
  fi
  echo "skipped: $1"
  exit 0
}
