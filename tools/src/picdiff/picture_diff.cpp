/*
 * Compares two same-sized B, G, R, A buffers pixel by pixel and turns the result into one report
 * line. For each pixel only the largest of the three colour channel differences counts; alpha is
 * not read. Pixels whose difference exceeds the level are counted and framed in a box.
 */
#include "picdiff/picture_diff.h"

#include <algorithm>
#include <cstdlib>

namespace tools {

PictureDiff ComparePictures(const std::uint8_t* before, const std::uint8_t* after, int width, int height,
                            int level) {
    PictureDiff diff;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
            int most = 0;
            for (int channel = 0; channel < 3; ++channel) {
                // Bytes promote to int, so the difference can be negative and abs yields 0 to 255.
                most = std::max(most, std::abs(before[at + channel] - after[at + channel]));
            }
            // Kept before the level test, so largest also reports differences under the level.
            diff.largest = std::max(diff.largest, most);
            if (most <= level) continue;
            // The first counted pixel seeds the box; otherwise the default left and top of 0 would
            // stick.
            if (diff.pixels++ == 0) {
                diff.left = diff.right = x;
                diff.top = diff.bottom = y;
            }
            diff.left = std::min(diff.left, x);
            diff.right = std::max(diff.right, x);
            diff.top = std::min(diff.top, y);
            diff.bottom = std::max(diff.bottom, y);
        }
    }
    return diff;
}

std::string DescribeDiff(const std::string& name, const PictureDiff& diff, int level) {
    // Pictures of different sizes carry no counts, so only that is said.
    if (!diff.sameSize) return name + ": the sizes differ";
    std::string line = name + ": " + std::to_string(diff.pixels) + " pixels differ by more than " +
                       std::to_string(level) + " (largest " + std::to_string(diff.largest) + ")";
    // The box is only meaningful once a pixel was counted.
    if (diff.pixels > 0) {
        line += " in x " + std::to_string(diff.left) + ".." + std::to_string(diff.right) + ", y " +
                std::to_string(diff.top) + ".." + std::to_string(diff.bottom);
    }
    return line;
}

}  // namespace tools
