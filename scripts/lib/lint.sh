# run_lint_suite NAME: lints the page with ESLint and the host with
# clang-tidy, writing "<clean files> <files with findings> 0" to $RESULTS/NAME.
run_lint_suite() {
  local name="$1" passed=0 failed=0 p f status=0
  if read -r p f < <(lint_page); then
    passed=$((passed + p)) failed=$((failed + f))
  else
    failed=$((failed + 1))
  fi
  if read -r p f < <(lint_host); then
    passed=$((passed + p)) failed=$((failed + f))
  else
    failed=$((failed + 1))
  fi
  ((failed > 0)) && status=1
  echo "$passed $failed 0" >"$RESULTS/$name"
  return $status
}

# lint_page: ESLint over page/; prints each finding on stderr and
# "<clean files> <files with findings>" on stdout.
lint_page() {
  ensure_node || return 1
  local report="$RESULTS/eslint.json"
  (cd "$ROOT/page" && npx eslint . --format json --output-file "$report" >&2)
  [[ -s "$report" ]] || return 1
  node -e '
    const path = require("path");
    const files = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    let dirty = 0;
    for (const file of files) {
      if (file.messages.length === 0) continue;
      dirty++;
      for (const m of file.messages)
        console.error(`${path.relative(process.argv[2], file.filePath)}:${m.line}:${m.column}: ${m.message} [${m.ruleId ?? "parse"}]`);
    }
    console.log(files.length - dirty, dirty);
  ' "$report" "$ROOT" || return 1
  rm -f "$report"
}

# lint_host: clang-tidy over the host's tracked sources, with the compile
# commands of a configure-only build in build/lint (the fuzz targets exist
# only in a clang build with LUMIVANE_FUZZ, so they have none). clang-tidy 16 knows
# C++23 as c++2b, and libstdc++ 12 shows <expected> only to a compiler that
# reports the concepts of C++20 in full, which clang 16 does not yet.
lint_host() {
  local build="$ROOT/build/lint"
  local log_file="$build/configure.log"
  mkdir -p "$build"
  if ! cmake -S "$ROOT" -B "$build" -G Ninja >"$log_file" 2>&1; then
    tail -40 "$log_file" >&2
    echo "configuring the lint build failed" >&2
    return 1
  fi
  mkdir -p "$build/tidy"
  sed 's/-std=c++23/-std=c++2b/g' "$build/compile_commands.json" >"$build/tidy/compile_commands.json"
  local results="$build/tidy/results"
  rm -rf "$results" && mkdir -p "$results"
  local sources
  mapfile -t sources < <(cd "$ROOT" && git ls-files 'host/*.cpp' ':!host/fuzz/')
  (cd "$ROOT" && printf '%s\0' "${sources[@]}" |
    RESULTS_DIR="$results" DB="$build/tidy" xargs -0 -P"$(nproc)" -n1 bash -c '
      out="$RESULTS_DIR/$(echo "$1" | tr / _)"
      if clang-tidy-16 --quiet -p "$DB" --extra-arg=-U__cpp_concepts \
          --extra-arg=-D__cpp_concepts=202002L "$1" >"$out.log" 2>&1; then
        touch "$out.clean"
      else
        cat "$out.log" >&2
      fi
    ' _)
  local clean
  clean=$(find "$results" -name '*.clean' | wc -l)
  echo "$clean $((${#sources[@]} - clean))"
}
