# Row: lint, a row per linted file
# ESLint with the hooks rules on the page, clang-tidy on the host's sources.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/lint.sh"
run_lint_suite 15-lint
