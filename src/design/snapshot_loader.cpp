#include "design/snapshot_loader.h"

namespace corvane::design {

std::unique_ptr<memory::MemApplication> LoadSnapshot(const std::string& path) {
    throw SnapshotError(path + ": snapshot loading is not built yet");
}

std::unique_ptr<memory::MemApplication> LoadSnapshotText(const std::string&, const std::string& sourceName) {
    throw SnapshotError(sourceName + ": snapshot loading is not built yet");
}

}  // namespace corvane::design
