# Shared by the suites that test the scripts themselves: one line per case
# ("ok - ..." or "not ok - ..."), counted in $passed and $failed.
passed=0 failed=0

# check DESCRIPTION COMMAND...: one case, passed when COMMAND succeeds.
check() {
  if "${@:2}"; then
    passed=$((passed + 1))
    echo "ok - $1"
  else
    failed=$((failed + 1))
    echo "not ok - $1"
  fi
}

# fake_bin FOLDER NAME SCRIPT: an executable shell script FOLDER/NAME.
fake_bin() {
  mkdir -p "$1"
  printf '#!/bin/sh\n%s\n' "$3" >"$1/$2"
  chmod +x "$1/$2"
}
