#include "window_state/state_file.h"

#include <array>
#include <limits>

#include <nlohmann/json.hpp>

namespace lumivane::window_state {

namespace {

enum Member { WIDTH, HEIGHT, X, Y, PREV_X, PREV_Y, MAXIMIZED, VISIBLE, DECORATED, FULLSCREEN, MEMBER_COUNT, UNKNOWN };

constexpr std::array<std::string_view, MEMBER_COUNT> MEMBER_NAMES = {
    "width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible", "decorated", "fullscreen"};

Member member_named(std::string_view name) {
  for (std::size_t i = 0; i < MEMBER_NAMES.size(); ++i)
    if (MEMBER_NAMES[i] == name) return static_cast<Member>(i);
  return UNKNOWN;
}

// Reads the file event by event, so that a member given twice is seen
// (a document parser would keep only the last one).
class Reader : public nlohmann::json_sax<nlohmann::json> {
 public:
  StateTable table;

  bool null() override { return skipped(); }
  bool boolean(bool value) override {
    if (!in_known_member()) return skipped();
    if (member_ < MAXIMIZED) return false;
    bool* slots[] = {&record_.maximized, &record_.visible, &record_.decorated, &record_.fullscreen};
    *slots[member_ - MAXIMIZED] = value;
    return true;
  }
  bool number_integer(number_integer_t value) override { return integer(value); }
  bool number_unsigned(number_unsigned_t value) override {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return in_known_member() ? false : skipped();
    return integer(static_cast<std::int64_t>(value));
  }
  // Fractions, exponents and numbers beyond 64 bits fit no member.
  bool number_float(number_float_t, const string_t&) override { return skipped(); }
  bool string(string_t&) override { return skipped(); }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override {
    if (depth_ == 1) {
      record_ = SavedWindowState{};
      seen_ = 0;
    } else if (depth_ == 2 && member_ != UNKNOWN) {
      return false;
    }
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 1) {
      if (seen_ != (1u << MEMBER_COUNT) - 1) return false;  // a member is missing
      table[label_] = record_;
    }
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ < 2 || (depth_ == 2 && member_ != UNKNOWN)) return false;
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      label_ = name;
    } else if (depth_ == 2) {
      member_ = member_named(name);
      if (member_ != UNKNOWN) {
        if (seen_ & (1u << member_)) return false;  // given twice
        seen_ |= 1u << member_;
      }
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool in_known_member() const { return depth_ == 2 && member_ != UNKNOWN; }
  // True for a value inside a member of another name, which is skipped;
  // anywhere else a value of this kind makes the file invalid.
  bool skipped() const { return depth_ > 2 || (depth_ == 2 && member_ == UNKNOWN); }

  bool integer(std::int64_t value) {
    if (!in_known_member()) return skipped();
    if (member_ >= MAXIMIZED) return false;
    if (member_ == WIDTH || member_ == HEIGHT) {
      if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) return false;
      (member_ == WIDTH ? record_.width : record_.height) = static_cast<std::uint32_t>(value);
      return true;
    }
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
      return false;
    std::int32_t* slots[] = {&record_.x, &record_.y, &record_.prev_x, &record_.prev_y};
    *slots[member_ - X] = static_cast<std::int32_t>(value);
    return true;
  }

  int depth_ = 0;
  std::string label_;
  Member member_ = UNKNOWN;
  SavedWindowState record_;
  std::uint32_t seen_ = 0;
};

}  // namespace

std::optional<StateTable> parse_state_file(std::string_view text) {
  // The JSON reader takes a NUL byte for the end of the text and would
  // accept whatever follows it; JSON holds no NUL byte anywhere.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  Reader reader;
  // Strict: only white space may follow the top level.
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true);
  if (!ok) return std::nullopt;
  return std::move(reader.table);
}

std::string write_state_file(const StateTable& table) {
  nlohmann::ordered_json file = nlohmann::ordered_json::object();
  for (const auto& [label, r] : table) {
    const nlohmann::ordered_json values[MEMBER_COUNT] = {r.width,  r.height,    r.x,       r.y,         r.prev_x,
                                                         r.prev_y, r.maximized, r.visible, r.decorated, r.fullscreen};
    nlohmann::ordered_json& record = file[label];
    for (std::size_t i = 0; i < MEMBER_COUNT; ++i) record[std::string(MEMBER_NAMES[i])] = values[i];
  }
  return file.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lumivane::window_state
