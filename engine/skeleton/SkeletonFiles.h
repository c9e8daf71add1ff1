#pragma once
// How the skeleton readers get at files. By default a path is read as given; the asset layer
// installs a reader that looks names up on the asset search path.
#include <functional>
#include <string>

namespace engine::skeletonfiles {

/// Reads the whole file into `out`; on failure returns false with a short reason in `error`.
using FileReader = std::function<bool(const std::string& path, std::string& out, std::string& error)>;

/// Replaces the reader (an empty one restores reading paths as given).
void setFileReader(FileReader reader);
bool readFile(const std::string& path, std::string& out, std::string& error);
/// Folder part of a path ("" when it has none).
std::string directoryOf(const std::string& path);

/// Files larger than this are refused as damaged.
constexpr size_t kMaxFileSize = 64u << 20;

}  // namespace engine::skeletonfiles
