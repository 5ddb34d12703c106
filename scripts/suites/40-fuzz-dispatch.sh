# Row: fuzz, command dispatcher
# Fuzzes the command dispatcher (argument decoding, the three bodies against a
# fake window) with libFuzzer for a bounded time (LUMIVANE_FUZZ_SECONDS, 60 by
# default): "1 0 0" on a clean run, "0 1 0" on a crash or a call not answered
# exactly once.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/fuzz.sh"
name=40-fuzz-dispatch
fuzz_setup fuzz-dispatch
fuzz_build dispatch_fuzz
fuzz_run dispatch_fuzz "$ROOT/host/fuzz/dispatch.dict" "$ROOT/host/fuzz/corpus/dispatch" tail -12
