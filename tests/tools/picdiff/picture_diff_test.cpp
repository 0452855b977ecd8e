// The picture comparison counts a pixel when one of its colour channels moved by more than the level, never
// for alpha, and boxes the counted pixels.
#include "picdiff/picture_diff.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 3;

std::vector<std::uint8_t> Grey(std::uint8_t value) {
    std::vector<std::uint8_t> picture(kWidth * kHeight * 4, value);
    return picture;
}

void Set(std::vector<std::uint8_t>& picture, int x, int y, int channel, std::uint8_t value) {
    picture[static_cast<std::size_t>((y * kWidth + x) * 4 + channel)] = value;
}

TEST(PictureDiff, CountsPixelsWhoseColourMovedByMoreThanTheLevel) {
    const std::vector<std::uint8_t> before = Grey(100);
    std::vector<std::uint8_t> after = Grey(100);
    Set(after, 1, 0, 0, 102);  // blue up by 2: at the level, not counted
    Set(after, 3, 1, 1, 97);   // green down by 3: counted
    Set(after, 2, 2, 2, 140);  // red up by 40: counted
    Set(after, 0, 2, 3, 0);    // alpha only: never counted
    const tools::PictureDiff diff = tools::ComparePictures(before.data(), after.data(), kWidth, kHeight, 2);
    EXPECT_EQ(diff.pixels, 2);
    EXPECT_EQ(diff.largest, 40);
    EXPECT_EQ(diff.left, 2);
    EXPECT_EQ(diff.right, 3);
    EXPECT_EQ(diff.top, 1);
    EXPECT_EQ(diff.bottom, 2);
    EXPECT_EQ(tools::DescribeDiff("a.png", diff, 2),
              "a.png: 2 pixels differ by more than 2 (largest 40) in x 2..3, y 1..2");

    const tools::PictureDiff same = tools::ComparePictures(before.data(), before.data(), kWidth, kHeight, 0);
    EXPECT_EQ(same.pixels, 0);
    EXPECT_EQ(tools::DescribeDiff("a.png", same, 0), "a.png: 0 pixels differ by more than 0 (largest 0)");
}

}  // namespace
