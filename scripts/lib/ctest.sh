# run_ctest_suite NAME BUILD_DIR [cmake options...]: configures, builds and
# runs CTest, writing "<passed> <failed>" to $RESULTS/NAME.
run_ctest_suite() {
  local name="$1" dir="$2"
  shift 2
  local out="$RESULTS/$name.log"
  if ! cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >"$out" 2>&1 || ! cmake --build "$dir" -j"$(nproc)" >>"$out" 2>&1; then
    tail -40 "$out" >&2
    echo "0 1" >"$RESULTS/$name"
    return 1
  fi
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)") 2>&1 | tee -a "$out"
  local rc=${PIPESTATUS[0]}
  local line total failed
  line="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -1)"
  if [[ -n "$line" ]]; then
    failed="$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")"
    total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")"
    echo "$((total - failed)) $failed" >"$RESULTS/$name"
  elif grep -q 'No tests were found' "$out"; then
    echo "0 0" >"$RESULTS/$name"
  else
    echo "0 1" >"$RESULTS/$name"
  fi
  rm -f "$out"
  return $rc
}
