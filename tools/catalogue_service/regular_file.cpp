// Regular files only, opened without blocking.

#include "regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace catalogue {

// The descriptor is opened without blocking, then checked with fstat on that same descriptor, so
// the object checked is the one that was opened. Blocking is then restored for reads, and the
// descriptor is handed to QFile, which closes it from then on.
bool openRegularFile(QFile &file, const QString &path, QString *why)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved at once, since strerror or QString calls could change it.
        const int error = errno;
        *why = error == ENOENT ? QStringLiteral("no such file")
                               : QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    struct stat status {};
    // If fstat itself fails, `status` stays zeroed and matches none of the kinds, so the reason
    // says "something".
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        const mode_t mode = status.st_mode;
        const QString kind = S_ISFIFO(mode)                     ? QStringLiteral("a named pipe")
                             : S_ISDIR(mode)                    ? QStringLiteral("a folder")
                             : S_ISCHR(mode) || S_ISBLK(mode)   ? QStringLiteral("a device")
                             : S_ISSOCK(mode)                   ? QStringLiteral("a socket")
                                                                : QStringLiteral("something");
        *why = kind + QStringLiteral(", not a regular file");
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails, the flags are left as they are and the descriptor stays non-blocking.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // When QFile refuses the descriptor it has not taken ownership, so the descriptor is closed
    // here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        return false;
    }
    return true;
}

} // namespace catalogue
