#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvxtest {

// What runOnSmallDisk gives when the child could not run the work; no routine returns it.
inline const QString NoSmallDisk = QStringLiteral("<no small disk>");

namespace detail {

inline bool writeText(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// A mount namespace of the child's own: as root, or as root of a user namespace of its own otherwise.
inline bool ownMountNamespace() {
    if (::unshare(CLONE_NEWNS) == 0)
        return true;
    const QByteArray uid = QByteArray::number(::getuid()), gid = QByteArray::number(::getgid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeText("/proc/self/setgroups", "deny") &&
           writeText("/proc/self/uid_map", "0 " + uid + " 1") &&
           writeText("/proc/self/gid_map", "0 " + gid + " 1");
}

} // namespace detail

// Runs the work in a forked child in which the folder is a disk of its own (tmpfs) of `bytes` bytes, made in
// a private mount namespace, so that the machine's disks and other processes see nothing of it. Returns the
// text the work returned, or NoSmallDisk where the disk could not be made. The caller holds no database
// connection open across the fork.
inline QString runOnSmallDisk(const QString& folder, qint64 bytes, const std::function<QString()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return NoSmallDisk;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (!detail::ownMountNamespace() ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
            ::_exit(2);
        QByteArray answer;
        try {
            answer = work().toUtf8();
        } catch (...) {
            ::_exit(3);
        }
        for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t n = ::write(pipeEnds[1], answer.constData() + sent, size_t(answer.size() - sent));
            if (n <= 0)
                ::_exit(4);
            sent += n;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(answer) : NoSmallDisk;
}

// Fills the disk of the folder with one file until nothing more fits.
inline void fillDisk(const QString& folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size()) {
    }
    for (const QByteArray small(512, 'x'); filler.write(small) == small.size();) {
    }
}

} // namespace kvxtest
