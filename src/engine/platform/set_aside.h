#pragma once
// Setting a file aside: a file that cannot be used (a damaged profile or settings file, a cache entry that is
// not a file) is moved to a name of its own beside it, where it is kept for inspection and no longer read.
// A copy set aside earlier is never replaced: the first copy is "<path>.bad", later ones "<path>.2.bad",
// "<path>.3.bad" and so on.
#include <string>

namespace engine {

// How many set-aside copies of one file are kept at most.
inline constexpr int kMaxSetAsideCopies = 100;

// The name of set-aside copy `number` (1 to kMaxSetAsideCopies) of the path.
std::string SetAsideCopyName(const std::string& path, int number);

// Moves whatever stands at the path (a file, a folder) to the first copy name that is free. The new path;
// empty when nothing was moved: the path is missing, the folder refuses the rename, or every copy name is
// taken.
std::string SetAsidePath(const std::string& path);

}  // namespace engine
