# Fuzzes the command dispatcher (argument decoding, the three bodies against a
# fake window) with libFuzzer for a bounded time (LUMIVANE_FUZZ_SECONDS, 60 by
# default): "1 0" on a clean run, "0 1" on a crash or a call not answered
# exactly once.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
name=40-fuzz-dispatch
out="$ROOT/build/fuzz-dispatch"
mkdir -p "$out/corpus"

# The standard library's std::expected needs the concepts support of clang 16,
# which that version has but does not yet announce.
cxx=clang++-16
h="$ROOT/host"
if ! "$cxx" -std=c++2b -D__cpp_concepts=202002L -Wno-macro-redefined -O1 -g \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$h" \
  "$h/fuzz/dispatch_fuzz.cpp" "$h/dispatcher.cpp" "$h/command_arguments.cpp" \
  "$h/placement/dock_window.cpp" "$h/placement/window_level.cpp" \
  "$h/custom_css/custom_css.cpp" "$h/custom_css/load.cpp" "$h/custom_css/reloader.cpp" \
  "$h/custom_css/files.cpp" "$h/shell/folder_watcher.cpp" -lpthread \
  -o "$out/dispatch_fuzz" >"$out/build.log" 2>&1; then
  tail -40 "$out/build.log" >&2
  echo "0 1" >"$RESULTS/$name"
  exit 1
fi

# New inputs go to the first folder, so the committed seeds stay as they are.
cd "$out"
if ./dispatch_fuzz -max_total_time="${LUMIVANE_FUZZ_SECONDS:-60}" -timeout=10 -print_final_stats=1 \
  -dict="$h/fuzz/dispatch.dict" "$out/corpus" "$h/fuzz/corpus/dispatch" >"$out/fuzz.log" 2>&1; then
  tail -12 "$out/fuzz.log"
  echo "1 0" >"$RESULTS/$name"
else
  tail -60 "$out/fuzz.log" >&2
  echo "0 1" >"$RESULTS/$name"
  exit 1
fi
