/*
 * Owns a uniquely named folder from construction to destruction, with helpers to write and read
 * whole files. Writing also clears FileUtils' remembered lookups, since a name that was missing
 * may now exist.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/base/FileUtils.h"

namespace testsupport {

TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/ruduvuz-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary folder");
    _path = buf.data();
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = file(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The folder may be on the asset search path, asked for this name before.
    engine::FileUtils::forgetLookups();
    // The stream closes on return, which flushes the bytes before the caller uses the path.
    return full;
}

std::string TempDir::read(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream os;
    // A missing file and an empty one both give an empty string; exists() tells them apart.
    os << in.rdbuf();
    return os.str();
}

bool TempDir::exists(const std::string& fullPath) {
    std::error_code ec;
    return std::filesystem::exists(fullPath, ec);
}

}  // namespace testsupport
