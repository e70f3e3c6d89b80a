// The recording fake keeps what is not moved: a line given only some coordinates keeps the
// others, which the cycle-sketch tests rely on.
#include <gtest/gtest.h>

#include "tests/support/recording_window.hpp"

TEST(RecordingWindow, PartialMovesKeepTheOtherCoordinates) {
    vemora::test::RecordingWindow w;
    w.setzeLinie("kond", {.x1 = 1, .y1 = 2, .x2 = 3, .y2 = 4});
    w.setzeLinie("kond", {.y1 = 20});
    EXPECT_EQ(*w.lines["kond"].x1, 1);
    EXPECT_EQ(*w.lines["kond"].y1, 20);
    w.surface.print("ab");
    w.surface.print("c", false);
    EXPECT_EQ(w.surface.texts[1].y, 150);
    EXPECT_EQ(w.surface.currentX(), 60);
}
