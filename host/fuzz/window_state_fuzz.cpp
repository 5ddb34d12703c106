// Any input: the reader must not crash, and whatever it accepts must be
// written back to a file that it accepts again with the same records.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "window_state/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumivane::window_state;
  auto table = parse_state_file(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!table) return 0;
  const std::string written = write_state_file(*table);
  auto again = parse_state_file(written);
  if (!again || *again != *table) __builtin_trap();
  if (write_state_file(*again) != written) __builtin_trap();
  return 0;
}
