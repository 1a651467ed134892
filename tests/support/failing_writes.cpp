// Preloaded into a test (LD_PRELOAD): every write into a file under the
// folder named by KVADREL_FAIL_WRITES_UNDER fails as on a full disk (ENOSPC),
// so that a save can be made to fail without a full file system. A folder
// the variable does not name, and every other descriptor, write as always.

#include <dlfcn.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whether `fd` is a file under the folder the variable names; a file made
// without a name (O_TMPFILE) reads "/folder/#123 (deleted)" and counts too.
bool Fails(int fd)
{
    const char *folder = std::getenv("KVADREL_FAIL_WRITES_UNDER");
    if (!folder || !*folder || fd <= STDERR_FILENO)
        return false;
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const std::size_t length = std::strlen(folder);
    return std::strncmp(target, folder, length) == 0 && (target[length] == '/' || target[length] == '\0');
}

template<typename F>
F Next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// Found by the test to tell that the shim is in place.
int kvadrel_failing_writes = 1;

ssize_t write(int fd, const void *buffer, size_t count)
{
    if (Fails(fd)) {
        errno = ENOSPC;
        return -1;
    }
    static const auto next = Next<ssize_t (*)(int, const void *, size_t)>("write");
    return next(fd, buffer, count);
}

ssize_t writev(int fd, const struct iovec *vectors, int count)
{
    if (Fails(fd)) {
        errno = ENOSPC;
        return -1;
    }
    static const auto next = Next<ssize_t (*)(int, const struct iovec *, int)>("writev");
    return next(fd, vectors, count);
}

} // extern "C"
