# Row: fuzz, command dispatcher
# Fuzzes the command dispatcher (argument decoding, the three bodies against a
# fake window) with libFuzzer for a bounded time (LUMIVANE_FUZZ_SECONDS, 60 by
# default): "1 0 0" on a clean run, "0 1 0" on a crash or a call not answered
# exactly once.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/fuzz.sh"
name=40-fuzz-dispatch
fuzz_setup fuzz-dispatch

# The standard library's std::expected needs the concepts support of clang 16,
# which that version has but does not yet announce.
h="$ROOT/host"
includes=()
for module in testing shell/api shell/core shell/watcher files placement custom_css dispatcher; do
  includes+=(-I"$h/$module/include")
done
fuzz_build dispatch_fuzz clang++-16 -std=c++2b -D__cpp_concepts=202002L -Wno-macro-redefined -O1 -g \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined "${includes[@]}" \
  "$h/fuzz/dispatch_fuzz.cpp" "$h/dispatcher/dispatcher.cpp" "$h/dispatcher/command_arguments.cpp" \
  "$h/placement/dock_window.cpp" "$h/placement/window_level.cpp" \
  "$h/custom_css/custom_css.cpp" "$h/custom_css/load.cpp" "$h/custom_css/reloader.cpp" \
  "$h/files/files.cpp" "$h/shell/watcher/folder_watcher.cpp" "$h/shell/core/page_message.cpp" \
  $(pkg-config --cflags --libs glib-2.0) -lpthread

fuzz_run dispatch_fuzz "$h/fuzz/dispatch.dict" "$h/fuzz/corpus/dispatch" tail -12
