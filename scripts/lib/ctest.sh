# run_ctest_suite NAME BUILD_DIR [cmake options...]: configures, builds and
# runs CTest, writing "<passed> <failed> <skipped>" to $RESULTS/NAME. The
# build shows its progress; its whole output goes to BUILD_DIR/build.log,
# and its tail is shown when the build fails.
run_ctest_suite() {
  local name="$1" dir="$2"
  shift 2
  local log_file="$dir/build.log" report="$dir/ctest-report.xml"
  mkdir -p "$dir"
  : >"$log_file"
  if ! logged "$log_file" cmake -S "$ROOT" -B "$dir" -G Ninja "$@" || ! logged "$log_file" cmake --build "$dir" -j"$(nproc)"; then
    tail -40 "$log_file" >&2
    echo "the build failed (the whole output is in ${log_file#"$ROOT"/})" >&2
    echo "0 1 0" >"$RESULTS/$name"
    return 1
  fi
  rm -f "$report"
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)" --output-junit "$report")
  local rc=$?
  local passed failed skipped
  read -r passed failed skipped < <(ctest_counts "$report")
  # CTest failing with no failed test (it could not run at all) is a failure too.
  ((rc != 0 && failed == 0)) && failed=1
  echo "$passed $failed $skipped" >"$RESULTS/$name"
  return $rc
}

# ctest_counts REPORT: "<passed> <failed> <skipped>" from CTest's JUnit
# report. Skipped are the disabled tests and those CTest marks skipped
# (SKIP_RETURN_CODE, or SKIP_REGULAR_EXPRESSION, which gtest_discover_tests
# sets so that GTEST_SKIP shows); any other test that did not run (a missing
# executable, a failed fixture) failed, as CTest itself counts it. No report
# is one failure.
ctest_counts() {
  [[ -s "$1" ]] || { echo "0 1 0"; return; }
  awk '
    function status_of(line) { return match(line, /status="[a-z]+"/) ? substr(line, RSTART + 8, RLENGTH - 9) : "" }
    /<testcase / {
      status = status_of($0)
      if (status == "run") passed++
      else if (status == "disabled") skipped++
      else if (status == "notrun") pending = 1
      else failed++
    }
    pending && /<skipped message="SKIP_/ { skipped++; pending = 0 }
    pending && /<\/testcase>/ { failed++; pending = 0 }
    END { printf "%d %d %d\n", passed, failed, skipped }
  ' "$1"
}
