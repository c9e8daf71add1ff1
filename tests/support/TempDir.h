#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it when
// the object goes away. Tests write their fixture files into it.
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder, without a trailing '/'.
    const std::string& path() const { return _path; }
    /// path() + "/" + name.
    std::string file(const std::string& name) const { return _path + "/" + name; }
    /// Writes a file (parent folders are created); returns its full path. FileUtils forgets
    /// where it found names, as after a file written through it.
    std::string write(const std::string& name, const std::string& bytes) const;
    /// The whole file, or empty when it cannot be read.
    static std::string read(const std::string& fullPath);
    static bool exists(const std::string& fullPath);

private:
    std::string _path;
};

}  // namespace testsupport
