/*
 * Checks the state file's parser and writer alone. The parser must accept any JSON layout of
 * complete, well-typed records and reject the whole text on any fault; the writer must produce one
 * exact layout that reads back to the same table. record builds a compact record whose width text
 * can be replaced and to which extra members can be appended, and most cases vary only that. The
 * last test runs the parser over every file in the fuzz seed folder.
 */
#include "window_state/state_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_files.h"

namespace lumivane::window_state {
namespace {

// The writer's exact output for MAIN_RECORD, so it serves both as parse input and as expected
// write result; prev_y sits at the 32-bit signed maximum.
constexpr const char* MAIN_FILE =
    "{\n"
    "  \"main\": {\n"
    "    \"width\": 1920,\n"
    "    \"height\": 240,\n"
    "    \"x\": -8,\n"
    "    \"y\": 0,\n"
    "    \"prev_x\": 100,\n"
    "    \"prev_y\": 2147483647,\n"
    "    \"maximized\": false,\n"
    "    \"visible\": true,\n"
    "    \"decorated\": false,\n"
    "    \"fullscreen\": false\n"
    "  }\n"
    "}";

constexpr SavedWindowState MAIN_RECORD{1920, 240, -8, 0, 100, 2147483647, false, true, false, false};

// A record with each member given as its own text.
std::string record(const std::string& width = "1", const std::string& extra = "") {
  // The values 1 to 6 are distinct and the flags mixed, so a member read into the wrong slot
  // shows; extra goes before the closing brace and needs its own leading comma.
  return R"({"width":)" + width +
         R"(,"height":2,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":true,"visible":false,"decorated":true,"fullscreen":true)" +
         extra + "}";
}

TEST(ReadStateFile, AcceptsAnyLayoutOfCompleteRecords) {
  struct Case {
    const char* what;
    std::string text;
    StateTable table;
  };
  // What record yields with its defaults.
  const SavedWindowState r{1, 2, 3, 4, 5, 6, true, false, true, true};
  // The extra-members case nests a width with a text value inside another object, which must not
  // count as the record's width; prev_y of -0 reads as 0.
  const Case cases[] = {
      {"as written", MAIN_FILE, {{"main", MAIN_RECORD}}},
      {"empty object", "{}", {}},
      {"compact", R"({"main":)" + record() + "}", {{"main", r}}},
      {"white space around", " \n\t{ \"main\" : " + record() + " }\r\n ", {{"main", r}}},
      {"members in another order",
       R"({"main":{"fullscreen":true,"decorated":true,"visible":false,"maximized":true,"prev_y":6,"prev_x":5,"y":4,"x":3,"height":2,"width":1}})",
       {{"main", r}}},
      {"extra members of any kind are skipped",
       R"({"main":)" +
           record("1", R"(,"w":1.5,"n":null,"o":{"width":"x","a":[1,{"b":[]}]},"s":"t","h":-1,"width2":true)") + "}",
       {{"main", r}}},
      {"labels of windows that do not exist",
       R"({"main":)" + record() + R"(,"other":)" + record() + "}",
       {{"main", r}, {"other", r}}},
      {"the largest width and the 32-bit signed limits",
       R"({"w":{"width":4294967295,"height":0,"x":-2147483648,"y":2147483647,"prev_x":0,"prev_y":-0,"maximized":false,"visible":true,"decorated":true,"fullscreen":false}})",
       {{"w", SavedWindowState{4294967295u, 0, -2147483648, 2147483647, 0, 0, false, true, true, false}}}},
      {"non-ASCII and escaped labels", R"({"fen\u00eatre \"2\"":)" + record() + "}", {{"fen\xC3\xAAtre \"2\"", r}}},
  };
  for (const auto& c : cases) {
    auto table = parse_state_file(c.text);
    ASSERT_TRUE(table.has_value()) << c.what;
    EXPECT_EQ(*table, c.table) << c.what;
  }
}

TEST(ReadStateFile, RejectsTheWholeFileOnAnyFault) {
  const std::string good = record();
  const std::string without_fullscreen =
      R"({"width":1,"height":2,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":true,"visible":false,"decorated":true})";
  struct Case {
    const char* what;
    std::string text;
  };
  // Duplicates fail even with equal values; numbers must be integers without fraction or exponent
  // within the member's range; a NUL byte fails anywhere, even after the object.
  const Case cases[] = {
      {"empty text", ""},
      {"only white space", "  \n"},
      {"a record lacks fullscreen", R"({"main":)" + good + R"(,"other":)" + without_fullscreen + "}"},
      {"an empty record", R"({"main":{}})"},
      {"a member given twice", R"({"main":)" + record("1", R"(,"x":3)") + "}"},
      {"a member given twice with the same value", R"({"main":)" + record("1", R"(,"width":1)") + "}"},
      {"a negative width", R"({"main":)" + record("-1") + "}"},
      {"a fractional width", R"({"main":)" + record("1.5") + "}"},
      {"a width written as a fraction", R"({"main":)" + record("1.0") + "}"},
      {"a width with an exponent", R"({"main":)" + record("1e3") + "}"},
      {"a width of 2^32", R"({"main":)" + record("4294967296") + "}"},
      {"a width beyond 64 bits", R"({"main":)" + record("18446744073709551616") + "}"},
      {"a width as text", R"({"main":)" + record("\"1\"") + "}"},
      {"a width of null", R"({"main":)" + record("null") + "}"},
      {"a width of true", R"({"main":)" + record("true") + "}"},
      {"a width as an object", R"({"main":)" + record("{}") + "}"},
      {"a width as an array", R"({"main":)" + record("[1]") + "}"},
      {"x beyond the signed range",
       R"({"main":{"width":1,"height":2,"x":2147483648,"y":4,"prev_x":5,"prev_y":6,"maximized":true,"visible":false,"decorated":true,"fullscreen":true}})"},
      {"y below the signed range",
       R"({"main":{"width":1,"height":2,"x":3,"y":-2147483649,"prev_x":5,"prev_y":6,"maximized":true,"visible":false,"decorated":true,"fullscreen":true}})"},
      {"a flag as a number",
       R"({"main":{"width":1,"height":2,"x":3,"y":4,"prev_x":5,"prev_y":6,"maximized":1,"visible":false,"decorated":true,"fullscreen":true}})"},
      {"a record that is not an object", R"({"main":[1,2]})"},
      {"a record that is a number", R"({"main":5})"},
      {"trailing text", R"({"main":)" + good + "} x"},
      {"a second document", R"({"main":)" + good + "}{}"},
      {"a NUL byte and text after the object", R"({"main":)" + good + std::string("}\0junk", 6)},
      {"NUL bytes after the object", std::string("{}\0\0\0\0", 6)},
      {"a NUL byte inside the object", std::string("{\0}", 3)},
      {"a NUL byte inside a label", std::string("{\"m\0\":", 6) + good + "}"},
      {"a top-level array", "[" + good + "]"},
      {"a top-level string", R"("main")"},
      {"a top-level number", "1"},
      {"a top-level null", "null"},
      {"truncated", std::string(MAIN_FILE).substr(0, 60)},
      {"a trailing comma", R"({"main":)" + good + ",}"},
      {"a comment", "/* x */{}"},
      {"invalid UTF-8 in a label", "{\"m\xE9\":" + good + "}"},
  };
  for (const auto& c : cases) EXPECT_FALSE(parse_state_file(c.text).has_value()) << c.what;
}

TEST(WriteStateFile, WritesTheExactLayout) {
  // An empty table writes only the braces, with no line break.
  EXPECT_EQ(write_state_file({}), "{}");
  EXPECT_EQ(write_state_file({{"main", MAIN_RECORD}}), MAIN_FILE);

  // The second label holds a quote and a backslash, which come out escaped.
  const std::string two = write_state_file({{"a", DEFAULT_WINDOW_STATE}, {"b\"\\", DEFAULT_WINDOW_STATE}});
  EXPECT_EQ(two,
            "{\n"
            "  \"a\": {\n"
            "    \"width\": 0,\n    \"height\": 0,\n    \"x\": 0,\n    \"y\": 0,\n    \"prev_x\": 0,\n"
            "    \"prev_y\": 0,\n    \"maximized\": false,\n    \"visible\": true,\n    \"decorated\": true,\n"
            "    \"fullscreen\": false\n"
            "  },\n"
            "  \"b\\\"\\\\\": {\n"
            "    \"width\": 0,\n    \"height\": 0,\n    \"x\": 0,\n    \"y\": 0,\n    \"prev_x\": 0,\n"
            "    \"prev_y\": 0,\n    \"maximized\": false,\n    \"visible\": true,\n    \"decorated\": true,\n"
            "    \"fullscreen\": false\n"
            "  }\n"
            "}");
  EXPECT_NE(two.back(), '\n');
}

TEST(WriteStateFile, WritesLabelsInTableOrderWithStandardEscaping) {
  struct Case {
    std::string label;
    std::string written;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"caf\xC3\xA9 \xF0\x9F\x8E\xA8", "\"caf\xC3\xA9 \xF0\x9F\x8E\xA8\""},
      {"tab\there\n\x01\x1f", R"("tab\there\n\u0001\u001f")"},
      {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
  };
  for (const auto& c : cases) {
    const std::string file = write_state_file({{c.label, DEFAULT_WINDOW_STATE}});
    EXPECT_TRUE(file.starts_with("{\n  " + c.written + ": {\n    \"width\": 0,")) << file;
  }
  // Labels come out sorted, since the table is a std::map, whatever order they were given in.
  const std::string file = write_state_file({{"b", DEFAULT_WINDOW_STATE}, {"a", DEFAULT_WINDOW_STATE}});
  EXPECT_LT(file.find("\"a\""), file.find("\"b\""));
}

TEST(WriteStateFile, ReadsBackToTheSameRecords) {
  // The extremes of every range and a label of control characters must survive a write and a read.
  const StateTable table = {
      {"main", MAIN_RECORD},
      {"", SavedWindowState{4294967295u, 1, -2147483648, 2147483647, -1, 1, true, false, false, true}},
      {"tab\there\n\x01", DEFAULT_WINDOW_STATE},
  };
  EXPECT_EQ(parse_state_file(write_state_file(table)), table);
}

TEST(ReadStateFile, AcceptsEveryFuzzSeed) {
  int seeds = 0;
  for (auto& entry : std::filesystem::directory_iterator(LUMIVANE_FUZZ_SEEDS)) {
    ++seeds;
    EXPECT_TRUE(parse_state_file(testing::read_bytes(entry.path())).has_value()) << entry.path();
  }
  // At least three seeds, so an empty or wrong folder cannot pass unnoticed.
  EXPECT_GE(seeds, 3);
}

}  // namespace
}  // namespace lumivane::window_state
