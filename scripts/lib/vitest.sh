# run_vitest_suite NAME CONFIG [vitest options...]: runs Vitest in page/
# with CONFIG, writing "<passed> <failed> <skipped>" to $RESULTS/NAME.
run_vitest_suite() {
  local name="$1" config="$2"
  shift 2
  local report="$RESULTS/$name.json"
  if ! ensure_node; then
    echo "0 1 0" >"$RESULTS/$name"
    return 1
  fi
  (cd "$ROOT/page" && npx vitest run --config "$config" --reporter=default --reporter=json --outputFile.json="$report" "$@")
  local rc=$?
  local passed failed skipped
  read -r passed failed skipped < <(node "$ROOT/scripts/lib/vitest-counts.mjs" "$report")
  # Vitest failing with no failed test (an unhandled error, say) is a failure too.
  ((rc != 0 && failed == 0)) && failed=1
  echo "$passed $failed $skipped" >"$RESULTS/$name"
  rm -f "$report"
  return $rc
}
