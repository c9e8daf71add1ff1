/*
 * Makes writes fail on demand, through a full tmpfs where mounting works and a file size limit
 * elsewhere.
 */
#include "tests/support/FullFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

namespace testsupport {

FullFolder::FullFolder() { _mounted = ::mount("tmpfs", _dir.path().c_str(), "tmpfs", 0, "size=256k") == 0; }

FullFolder::~FullFolder() {
    // Detaches even while a file inside is still open, and runs before _dir is destroyed.
    if (_mounted) ::umount2(_dir.path().c_str(), MNT_DETACH);
}

void FullFolder::fill() {
    if (!_mounted) return;
    int fd = ::open(_dir.file("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Single bytes take any remainder too small for a whole block.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

WriteLimit::WriteLimit(const FullFolder& folder, unsigned long bytes) {
    if (folder.mounted()) return;
    struct rlimit r;
    if (::getrlimit(RLIMIT_FSIZE, &r) != 0) return;
    _soft = r.rlim_cur;
    // By default this signal ends the process; ignored, it lets the write return an error.
    _previous = ::signal(SIGXFSZ, SIG_IGN);
    // The hard limit stays, so the destructor may raise the soft one again.
    r.rlim_cur = bytes;
    _active = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

WriteLimit::~WriteLimit() {
    if (!_active) return;
    struct rlimit r;
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = _soft;
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::signal(SIGXFSZ, _previous);
}

}  // namespace testsupport
