#pragma once
// Fills every set-aside name of a path with a file, so that nothing can be set aside there any more: the
// one way to make that rename fail that holds for root too.
#include <fstream>
#include <string>

#include "engine/platform/set_aside.h"

namespace testsupport {

inline void TakeEverySetAsideName(const std::string& path) {
    for (int number = 1; number <= engine::kMaxSetAsideCopies; ++number) {
        std::ofstream(engine::SetAsideCopyName(path, number)) << "taken";
    }
}

}  // namespace testsupport
