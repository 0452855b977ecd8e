// Where this checkout's sources and its build folder lie, for tests and benchmarks that read fixtures, the
// project's data sources or the data set the build made. The paths are compiled into one small file only, so that
// the rest of the test code does not change with the folder the project is checked out in.
#pragma once

#include <string>

namespace testsupport {

// The source folder, without a trailing slash.
const std::string& SourceDir();
// The data set archive the build made (DataPC.zip in the build folder).
const std::string& DatasetArchive();

}  // namespace testsupport
