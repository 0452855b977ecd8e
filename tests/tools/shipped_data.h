// The shipped archive mounted as the game mounts it, with no loose files beside it: the base folder is one that
// does not exist, so every read comes from the archive. Unmounted when the fixture goes.
#pragma once

#include <utility>

#include "datacheck/data_check.h"
#include "engine/platform/archive_set.h"
#include "engine/platform/data_folders.h"
#include "support/build_paths.h"

namespace testsupport {

class ShippedData {
public:
    explicit ShippedData(const char* missingBaseFolder) {
        auto archive = datacheck::OpenArchiveFile(DatasetArchive());
        opened_ = archive != nullptr && archives_.Mount(std::move(archive), "MainWad");
        engine::SetActiveArchiveSet(&archives_);
        engine::SetBaseFolderNarrow(missingBaseFolder);
    }
    ~ShippedData() { engine::SetActiveArchiveSet(nullptr); }
    ShippedData(const ShippedData&) = delete;
    ShippedData& operator=(const ShippedData&) = delete;
    bool Opened() const { return opened_; }

private:
    engine::ArchiveSet archives_;
    bool opened_ = false;
};

}  // namespace testsupport
