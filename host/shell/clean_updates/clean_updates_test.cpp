/*
 * Runs the detail steps directly, in the order the interposed cairo calls run them:
 * created_for_data when a surface is made, flushing, pixels_for, then painted for each dirty
 * rectangle. Each store is a real ARGB32 image surface filled with OLD, so a pixel the repair
 * leaves alone still reads OLD and a pixel it replaces reads NEW. The fixture turns the repair on
 * for 2.50 before each test and off after it, because created_for_data records nothing while the
 * repair is off.
 */
#include "shell/clean_updates.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lumivane::shell {
namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

constexpr int WIDTH = 8, HEIGHT = 4;
constexpr std::uint32_t OLD = 0x80404040;  // what the store held: a translucent grey
constexpr std::uint32_t NEW = 0x20101010;  // what the page drew: fainter, so a blend would show

// A store as the engine makes it, filled with OLD.
SurfacePtr store_surface(cairo_format_t format = CAIRO_FORMAT_ARGB32, bool engine = true) {
  // The surface is made with cairo_image_surface_create, so its record comes from calling
  // created_for_data by hand with the chosen format and origin.
  SurfacePtr surface(cairo_image_surface_create(format, WIDTH, HEIGHT), &cairo_surface_destroy);
  detail::created_for_data(surface.get(), format, engine);
  // No flush has happened yet, so this request gets the store's own pixels.
  auto* pixels = cairo_image_surface_get_data(surface.get());
  for (int row = 0; row < HEIGHT; ++row) {
    auto* line =
        reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t{row} * cairo_image_surface_get_stride(surface.get()));
    for (int column = 0; column < WIDTH; ++column) line[column] = OLD;
  }
  return surface;
}

// Finds pixel (x, y) as a 32-bit word through the surface's stride. It reads the store and the
// canvas alike, because the canvas is stride times height bytes and uses the same offsets.
std::uint32_t& at(unsigned char* pixels, cairo_surface_t* surface, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t{y} * cairo_image_surface_get_stride(surface))[x];
}

class CleanUpdates : public ::testing::Test {
 protected:
  void SetUp() override { repair_partial_updates({2, 50}); }
  // Version {} is 0.0, which repair_needed rejects, so every test ends with the repair off.
  void TearDown() override { repair_partial_updates({}); }
};

TEST_F(CleanUpdates, AnUpdateReplacesExactlyTheRectanglesItPaints) {
  SurfacePtr store = store_surface();
  unsigned char* real = cairo_image_surface_get_data(store.get());

  detail::flushing(store.get());
  unsigned char* canvas = detail::pixels_for(store.get(), real);
  ASSERT_NE(canvas, real);
  // The engine blends onto what it is given: a clean canvas keeps the page's pixels as drawn.
  for (int y = 1; y < 3; ++y)
    for (int x = 2; x < 5; ++x) {
      EXPECT_EQ(at(canvas, store.get(), x, y), 0u);
      at(canvas, store.get(), x, y) = NEW;
    }
  // Starting at x 2, y 1, 3 wide and 2 high, this covers columns 2 to 4 of rows 1 and 2, the six
  // pixels written above. painted copies them into the store and zeroes them on the canvas.
  detail::painted(store.get(), 2, 1, 3, 2);

  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(at(real, store.get(), x, y), inside ? NEW : OLD) << x << "," << y;
    }

  // The next update starts on a clean canvas again.
  detail::flushing(store.get());
  // A flush after a marked update ends that update and sets flushed again, so this request gets
  // the same canvas, which painted has zeroed.
  canvas = detail::pixels_for(store.get(), real);
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) EXPECT_EQ(at(canvas, store.get(), x, y), 0u);
}

TEST_F(CleanUpdates, RectanglesReachingPastTheStoreAreCut) {
  SurfacePtr store = store_surface();
  unsigned char* real = cairo_image_surface_get_data(store.get());
  detail::flushing(store.get());
  unsigned char* canvas = detail::pixels_for(store.get(), real);
  at(canvas, store.get(), WIDTH - 1, HEIGHT - 1) = NEW;
  // From (7, 3), a 50 by 50 rectangle is clamped to column 7 and row 3 only, the corner pixel. A 2
  // by 2 rectangle at (-5, -5) clamps to an empty range and copies nothing.
  detail::painted(store.get(), WIDTH - 1, HEIGHT - 1, 50, 50);
  detail::painted(store.get(), -5, -5, 2, 2);
  EXPECT_EQ(at(real, store.get(), WIDTH - 1, HEIGHT - 1), NEW);
  EXPECT_EQ(at(real, store.get(), 0, 0), OLD);
}

TEST_F(CleanUpdates, AStoreReadButNeverMarkedIsLeftToTheEngine) {
  SurfacePtr store = store_surface();
  unsigned char* real = cairo_image_surface_get_data(store.get());
  detail::flushing(store.get());
  unsigned char* canvas = detail::pixels_for(store.get(), real);
  ASSERT_NE(canvas, real);
  at(canvas, store.get(), 0, 0) = NEW;  // painted, but never marked dirty: the window would keep the old frame

  // The next flush gives the store up: the engine paints its own pixels from here on.
  detail::flushing(store.get());
  // The unmarked update made the flush drop the record, so pixels_for returns the pixels it was
  // given.
  EXPECT_EQ(detail::pixels_for(store.get(), real), real);
  at(real, store.get(), 1, 0) = NEW;
  // With no record, painted does nothing: the canvas write at (0, 0) is lost, and the write made
  // straight into the store stays.
  detail::painted(store.get(), 0, 0, 2, 1);
  EXPECT_EQ(at(real, store.get(), 0, 0), OLD);
  EXPECT_EQ(at(real, store.get(), 1, 0), NEW);
  detail::flushing(store.get());
  EXPECT_EQ(detail::pixels_for(store.get(), real), real);
}

struct PassThrough {
  const char* name;
  EngineVersion engine;
  cairo_format_t format;
  bool made_by_engine;
  bool flushed;
  const char* no_clean_updates;  // the environment's switch
};

class CleanUpdatesLeaveAlone : public ::testing::TestWithParam<PassThrough> {};

TEST_P(CleanUpdatesLeaveAlone, TheStoresPixels) {
  const PassThrough& c = GetParam();
  // The switch is read only inside repair_partial_updates, so it is unset right after, before it
  // can reach later tests.
  if (c.no_clean_updates) setenv("LUMIVANE_NO_CLEAN_UPDATES", c.no_clean_updates, 1);
  repair_partial_updates(c.engine);
  unsetenv("LUMIVANE_NO_CLEAN_UPDATES");
  SurfacePtr store = store_surface(c.format, c.made_by_engine);
  unsigned char* real = cairo_image_surface_get_data(store.get());
  if (c.flushed) detail::flushing(store.get());
  // In every case the store either has no record or has no flush pending, so pixels_for hands back
  // the pixels it was given.
  EXPECT_EQ(detail::pixels_for(store.get(), real), real);
  repair_partial_updates({});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanUpdatesLeaveAlone,
    ::testing::Values(PassThrough{"another_engine_release", {2, 52}, CAIRO_FORMAT_ARGB32, true, true, nullptr},
                      PassThrough{"an_opaque_format", {2, 50}, CAIRO_FORMAT_RGB24, true, true, nullptr},
                      PassThrough{"a_surface_made_elsewhere", {2, 50}, CAIRO_FORMAT_ARGB32, false, true, nullptr},
                      PassThrough{"pixels_asked_without_a_flush", {2, 50}, CAIRO_FORMAT_ARGB32, true, false, nullptr},
                      PassThrough{"switched_off_by_the_user", {2, 50}, CAIRO_FORMAT_ARGB32, true, true, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Decision {
  EngineVersion engine;
  const char* no_clean_updates;
  bool needed;
};

TEST(CleanUpdatesDecision, OnlyTheFaultyReleaseUnlessSwitchedOff) {
  // An unset switch, "" and "0" all leave the repair on. Any other value turns it off, and only
  // 2.50 needs the repair.
  const Decision cases[] = {
      {{2, 50}, nullptr, true}, {{2, 50}, "", true},       {{2, 50}, "0", true},      {{2, 50}, "1", false},
      {{2, 50}, "yes", false},  {{2, 48}, nullptr, false}, {{2, 52}, nullptr, false}, {{3, 50}, nullptr, false},
  };
  for (const Decision& c : cases)
    EXPECT_EQ(detail::repair_needed(c.engine, c.no_clean_updates), c.needed)
        << c.engine.major << "." << c.engine.minor << " " << (c.no_clean_updates ? c.no_clean_updates : "(unset)");
}

TEST_F(CleanUpdates, TheObserverHearsOfEachUpdateOnceWhateverItsRectangles) {
  int heard = 0;
  // The observer lives in a static and captures heard by reference, so observe_updates({}) below
  // clears it before heard goes out of scope.
  observe_updates([&heard] { ++heard; });
  SurfacePtr store = store_surface();
  unsigned char* real = cairo_image_surface_get_data(store.get());
  for (int update = 0; update < 2; ++update) {
    detail::flushing(store.get());
    (void)detail::pixels_for(store.get(), real);
    detail::painted(store.get(), 0, 0, 2, 2);
    // Two rectangles in one update call the observer once, because the first one sets reported.
    detail::painted(store.get(), 4, 2, 2, 2);
  }
  // A mark outside an update is none.
  detail::flushing(store.get());
  // This flush ended the last update and left updating false, so the mark copies nothing and
  // reports nothing.
  detail::painted(store.get(), 0, 0, 2, 2);
  observe_updates({});
  EXPECT_EQ(heard, 2);
}

TEST_F(CleanUpdates, OnlyThePixelRequestRightAfterTheFlushGetsTheCanvas) {
  SurfacePtr store = store_surface();
  unsigned char* real = cairo_image_surface_get_data(store.get());
  detail::flushing(store.get());
  EXPECT_NE(detail::pixels_for(store.get(), real), real);
  // The first request exchanged flushed back to false, so a second request without a flush gets
  // the store's pixels.
  EXPECT_EQ(detail::pixels_for(store.get(), real), real);
}

}  // namespace
}  // namespace lumivane::shell
