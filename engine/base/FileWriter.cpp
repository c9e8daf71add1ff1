/*
 * Each write goes through open, write, fsync, close and rename, and a step that fails ends in one
 * local lambda that cleans up and reports. The lambda decides what to clean up from two locals, fd
 * and tmp, so each is reset once it no longer needs cleaning. After the rename the call counts as
 * successful, and the folder flush does not change the result.
 */
#include "engine/base/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/FileUtils.h"

namespace engine {
namespace {

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write of zero bytes sets no errno and would loop forever, so it is turned into an
        // error that can be reported.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileSafely(const std::string& path, const void* data, size_t size, std::string* why) {
    std::string tmp;
    int fd = -1;
    auto fail = [&](const char* step) {
        // Saved first, because close and unlink may overwrite errno.
        int err = errno;
        if (fd >= 0) ::close(fd);
        if (!tmp.empty()) ::unlink(tmp.c_str());
        if (why) *why = std::string(step) + ": " + std::strerror(err);
        return false;
    };
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        return fail("no file name");
    }
    // One temporary name per target: a file left by a run killed while writing is reused.
    tmp = path + ".tmp";
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        // Nothing was opened, so fail must not unlink whatever already stands under that name.
        tmp.clear();
        return fail("creating the temporary file");
    }
    if (!writeAll(fd, static_cast<const char*>(data), size)) return fail("writing");
    if (::fsync(fd) != 0) return fail("flushing to disk");
    int closed = ::close(fd);
    // Reset before the result is checked, so fail cannot close the same descriptor twice.
    fd = -1;
    if (closed != 0) return fail("closing");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("renaming");
    tmp.clear();
    // The file may be one the asset search path was asked for before.
    FileUtils::forgetLookups();
    // Make the rename itself durable.
    int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
