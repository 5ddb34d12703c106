# Shared by the fuzz suites: the caller sets $name (its result file) and calls
# fuzz_setup, fuzz_build and fuzz_run in turn. A failed build or run records
# "0 1 0" and ends the suite; a clean run records "1 0 0".

# One CMake build of every fuzz target (LUMIVANE_FUZZ, with clang), shared by
# the suites; each builds only its own target and the modules it links.
fuzz_build_dir="$ROOT/build/fuzz"

# fuzz_setup FOLDER: the suite's output folder under build/, as $out.
fuzz_setup() {
  out="$ROOT/build/$1"
  mkdir -p "$out/corpus"
}

# fuzz_build TARGET: configures the fuzz build once and builds TARGET,
# showing its progress (the whole output in the suite's build.log).
fuzz_build() {
  local target=$1
  : >"$out/build.log"
  if ! { [[ -f "$fuzz_build_dir/build.ninja" ]] ||
    logged "$out/build.log" cmake -S "$ROOT" -B "$fuzz_build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 \
      -DLUMIVANE_FUZZ=ON -DLUMIVANE_UNIT_ONLY=ON; } ||
    ! logged "$out/build.log" cmake --build "$fuzz_build_dir" -j4 --target "$target"; then
    tail -40 "$out/build.log" >&2
    echo "the fuzz target did not build (the whole output is in ${out#"$ROOT"/}/build.log)" >&2
    echo "0 1 0" >"$RESULTS/$name"
    exit 1
  fi
}

# fuzz_run TARGET DICT SEEDS SUMMARY...: runs the target for
# LUMIVANE_FUZZ_SECONDS (60 by default); SUMMARY reads the log on stdin.
fuzz_run() {
  local target=$1 dict=$2 seeds=$3
  shift 3
  # New inputs go to the first folder, so the committed seeds stay as they are.
  cd "$out"
  if "$fuzz_build_dir/host/fuzz/$target" -max_total_time="${LUMIVANE_FUZZ_SECONDS:-60}" -timeout=10 \
    -print_final_stats=1 -dict="$dict" "$out/corpus" "$seeds" >"$out/fuzz.log" 2>&1; then
    "$@" <"$out/fuzz.log"
    echo "1 0 0" >"$RESULTS/$name"
  else
    tail -60 "$out/fuzz.log" >&2
    echo "0 1 0" >"$RESULTS/$name"
    exit 1
  fi
}
