// Any input: the reader must not crash; whatever it accepts must be written
// back to a file that it accepts again with the same records; and a file it
// accepts must turn into one that it rejects once anything but white space
// follows it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "window_state/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumivane::window_state;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto table = parse_state_file(text);
  if (!table) return 0;
  // The JSON reader's own acceptance would not do here: it stops at a NUL
  // byte just as the reader did.
  if (parse_state_file(std::string(text) + "x")) __builtin_trap();
  const std::string written = write_state_file(*table);
  auto again = parse_state_file(written);
  if (!again || *again != *table) __builtin_trap();
  if (write_state_file(*again) != written) __builtin_trap();
  return 0;
}
