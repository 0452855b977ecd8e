/*
 * Returns the source folder and the data set archive path, each built once from compile-time
 * macros.
 */
#include "support/build_paths.h"

namespace testsupport {

const std::string& SourceDir() {
    static const std::string dir = TINMARCH_SOURCE_DIR;
    return dir;
}

const std::string& DatasetArchive() {
    static const std::string path = std::string(TINMARCH_BINARY_DIR) + "/DataPC.zip";
    return path;
}

}  // namespace testsupport
