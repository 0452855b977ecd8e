#pragma once
// Compares two pictures of the same screen pixel by pixel: how many pixels differ in a colour channel by more
// than a level, by how much at most, and where. Used to show that a change to the renderer leaves the walks'
// pictures as they were.
#include <cstdint>
#include <string>

namespace tools {

struct PictureDiff {
    bool sameSize = true;
    int pixels = 0;    // pixels with a red, green or blue channel more than the level apart
    int largest = 0;   // the largest channel difference of any pixel
    int left = 0, top = 0, right = -1, bottom = -1;  // the box around the counted pixels
};

// Both pictures are width x height x 4 bytes, B, G, R, A (alpha is not compared).
PictureDiff ComparePictures(const std::uint8_t* before, const std::uint8_t* after, int width, int height, int level);

// One line for a report: "<name>: <n> pixels differ by more than <level> (largest <m>) in x a..b, y c..d".
std::string DescribeDiff(const std::string& name, const PictureDiff& diff, int level);

}  // namespace tools
