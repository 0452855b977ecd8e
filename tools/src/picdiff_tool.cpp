// Compares the PNG pictures of two folders, such as the walks' build/e2e_pictures before and after a change
// to the renderer:
//   picdiff <before folder> <after folder> [--level L] [--pixels N] [--skip name.png]...
// Each picture of the first folder is compared with the one of the same name in the second; a line per
// picture says how many pixels differ in a channel by more than L (2 unless given) and where. The exit status
// is 1 when a picture is missing, cannot be read, has another size or has more than N such pixels (10 unless
// given); pictures named by --skip (a clock on screen, say) are reported but do not fail the run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/png_decoder.h"
#include "picdiff/picture_diff.h"

namespace {

namespace fs = std::filesystem;

engine::DecodedPng Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return engine::DecodePng(bytes.data(), bytes.size());
}

int Usage() {
    std::fprintf(stderr, "usage: picdiff <before folder> <after folder> [--level L] [--pixels N] [--skip name.png]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const fs::path before = argv[1];
    const fs::path after = argv[2];
    int level = 2;
    int allowed = 10;
    std::vector<std::string> skipped;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        if (option == "--level") {
            level = std::atoi(argv[++i]);
        } else if (option == "--pixels") {
            allowed = std::atoi(argv[++i]);
        } else if (option == "--skip") {
            skipped.emplace_back(argv[++i]);
        } else {
            return Usage();
        }
    }
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(before, error)) {
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    }
    if (error || names.empty()) {
        std::fprintf(stderr, "picdiff: no pictures in %s\n", before.string().c_str());
        return 2;
    }
    std::sort(names.begin(), names.end());
    int failed = 0;
    for (const std::string& name : names) {
        const bool skip = std::find(skipped.begin(), skipped.end(), name) != skipped.end();
        const engine::DecodedPng a = Read(before / name);
        const engine::DecodedPng b = Read(after / name);
        std::string line;
        bool bad = false;
        if (!a.pixels || !b.pixels) {
            line = name + (fs::exists(after / name) ? ": cannot be read" : ": missing after");
            bad = true;
        } else {
            tools::PictureDiff diff;
            if (a.width != b.width || a.height != b.height) {
                diff.sameSize = false;
            } else {
                diff = tools::ComparePictures(a.pixels.get(), b.pixels.get(), static_cast<int>(a.width),
                                              static_cast<int>(a.height), level);
            }
            line = tools::DescribeDiff(name, diff, level);
            bad = !diff.sameSize || diff.pixels > allowed;
        }
        if (skip) line += " (skipped)";
        std::printf("%s\n", line.c_str());
        if (bad && !skip) ++failed;
    }
    std::printf("%d of %zu pictures differ beyond %d pixels\n", failed, names.size(), allowed);
    return failed == 0 ? 0 : 1;
}
