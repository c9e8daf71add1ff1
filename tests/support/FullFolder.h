#pragma once
// A folder where writing fails for want of room, for tests of what the program does then.
//
// Where the tests may mount file systems (root in a container, say), it is a small tmpfs of its
// own: the test puts its files in with prepare(), then fill() takes the remaining room, so any
// later write fails with "No space left on device". Elsewhere the folder is an ordinary one and
// WriteLimit caps the size of any file written (RLIMIT_FSIZE, its signal ignored), so writes
// past the cap fail with "File too large"; child processes inherit the cap.
#include <string>

#include "tests/support/TempDir.h"

namespace testsupport {

class FullFolder {
public:
    FullFolder();
    ~FullFolder();
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    const std::string& path() const { return _dir.path(); }
    std::string file(const std::string& name) const { return _dir.file(name); }
    /// Writes a file before fill(); returns its full path.
    std::string write(const std::string& name, const std::string& bytes) const { return _dir.write(name, bytes); }
    /// True on a tmpfs of its own, false when only the file size cap is there.
    bool mounted() const { return _mounted; }
    /// Takes the room that is left (on the tmpfs; nothing otherwise).
    void fill();
    /// The reason a failed write gives here.
    const char* reason() const { return _mounted ? "No space left on device" : "File too large"; }

private:
    TempDir _dir;
    bool _mounted = false;
};

/// While it lives, files of this process (and of programs it starts) cannot grow past `bytes`,
/// unless the folder is a mounted one (then it does nothing).
class WriteLimit {
public:
    WriteLimit(const FullFolder& folder, unsigned long bytes = 512);
    ~WriteLimit();
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    bool _active = false;
    unsigned long _soft = 0;
    void (*_previous)(int) = nullptr;
};

}  // namespace testsupport
