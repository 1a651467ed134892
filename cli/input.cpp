/*
 * Waits in short polls, then reads the descriptor directly, keeping the errno of a failed read so
 * that the message can be built later.
 */
#include "cli/input.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <unistd.h>
#endif

namespace kvadrel::cli {

qint64 Input::read(char *data, qint64 size)
{
#ifdef Q_OS_UNIX
    constexpr int kPollMilliseconds = 100; // how soon an interruption is seen
    pollfd fd{file.handle(), POLLIN, 0};
    for (;;) {
        if (interrupted_.load(std::memory_order_relaxed))
            return 0;
        // A closed pipe also ends the wait, since poll reports a hang-up unasked; read then
        // returns 0, the end.
        if (poll(&fd, 1, kPollMilliseconds) == 0)
            continue;
        const ssize_t n = ::read(file.handle(), data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error_ = errno;
        return n;
    }
#else
    return file.read(data, size);
#endif
}

QString Input::errorString() const
{
    // Zero means no direct read has failed, so QFile's own message applies.
    return error_ != 0 ? QString::fromLocal8Bit(std::strerror(error_)) : file.errorString();
}

} // namespace kvadrel::cli
