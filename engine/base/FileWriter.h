#pragma once
// The one way the program writes a file: the bytes go to a temporary file in the same folder
// ("<file>.tmp"),
// every write and the close are checked, the file is flushed to disk, renamed over the target
// and the folder is flushed, so the target holds either its old content or all of the new.
// On any failure the temporary file is removed, the old file is left as it was, and the reason
// ("writing: No space left on device") is handed back. A file written makes FileUtils forget
// where it found names (and which it found nowhere).
#include <cstddef>
#include <string>

namespace engine {

/// Writes `size` bytes to `path` (its folder must exist). False with `why` set on failure.
bool writeFileSafely(const std::string& path, const void* data, size_t size, std::string* why = nullptr);
inline bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* why = nullptr) {
    return writeFileSafely(path, bytes.data(), bytes.size(), why);
}

}  // namespace engine
