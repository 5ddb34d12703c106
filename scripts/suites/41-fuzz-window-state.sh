# Fuzzes the window-state file reader with libFuzzer for a bounded time
# (LUMIVANE_FUZZ_SECONDS, 60 by default): "1 0" on a clean run, "0 1" on a
# crash or a file that does not read back to the same records.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
name=41-fuzz-window-state
out="$ROOT/build/fuzz-window-state"
mkdir -p "$out/corpus"

if ! clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$ROOT/host" "$ROOT/host/fuzz/window_state_fuzz.cpp" "$ROOT/host/window_state/state_file.cpp" \
  -o "$out/window_state_fuzz" >"$out/build.log" 2>&1; then
  tail -40 "$out/build.log" >&2
  echo "0 1" >"$RESULTS/$name"
  exit 1
fi

# New inputs go to the first folder, so the committed seeds stay as they are.
cd "$out"
if ./window_state_fuzz -max_total_time="${LUMIVANE_FUZZ_SECONDS:-60}" -timeout=10 -print_final_stats=1 \
  -dict="$ROOT/host/fuzz/window_state.dict" "$out/corpus" "$ROOT/host/fuzz/corpus/window_state" >"$out/fuzz.log" 2>&1; then
  grep -E "^(Done|stat::)" "$out/fuzz.log"
  echo "1 0" >"$RESULTS/$name"
else
  tail -60 "$out/fuzz.log" >&2
  echo "0 1" >"$RESULTS/$name"
  exit 1
fi
