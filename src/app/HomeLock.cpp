/*
 * Holds a POSIX record lock on a .lock file in the home folder for as long as the object lives.
 * Acquire opens and locks the file, and closes it again when the lock fails; the destructor's
 * close gives the lock up.
 */
#include "app/HomeLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vr::app {

bool HomeLock::Acquire(const std::filesystem::path& home, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    auto file = home / ".lock";
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // Start and length stay zero, which covers the whole file. The lock belongs to the process and
    // goes as soon as the process closes any descriptor of this file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_SETLK, &lock) == 0) {
        // the holder's number, for whoever looks at the file; the lock itself is what counts
        std::string pid = std::to_string(::getpid()) + "\n";
        bool written = ::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, pid.data(), pid.size(), 0) > 0;
        static_cast<void>(written);
        return true;
    }
    // Saved because the F_GETLK call below may overwrite errno.
    int why = errno;
    struct flock holder {};
    holder.l_type = F_WRLCK;
    holder.l_whence = SEEK_SET;
    // The holder may have let go between the two calls; F_GETLK then reports F_UNLCK and the plain
    // message is used.
    if ((why == EACCES || why == EAGAIN) && ::fcntl(m_fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK)
        error = "the home folder " + home.string() + " is in use by process " + std::to_string(holder.l_pid) +
                " (another vidro); end it or give this one a --home of its own";
    else
        error = "cannot lock " + file.string() + ": " + std::strerror(why);
    ::close(m_fd);
    m_fd = -1;
    return false;
}

HomeLock::~HomeLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace vr::app
