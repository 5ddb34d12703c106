# Row: fuzz, window-state file
# Fuzzes the window-state file reader with libFuzzer for a bounded time
# (LUMIVANE_FUZZ_SECONDS, 60 by default): "1 0 0" on a clean run, "0 1 0" on a
# crash or a file that does not read back to the same records.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/fuzz.sh"
name=41-fuzz-window-state
fuzz_setup fuzz-window-state
fuzz_build window_state_fuzz
fuzz_run window_state_fuzz "$ROOT/host/fuzz/window_state.dict" "$ROOT/host/fuzz/corpus/window_state" grep -E "^(Done|stat::)"
