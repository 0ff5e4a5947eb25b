#pragma once

#include <QByteArray>
#include <QString>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvxtest {

// What a child that did not end by itself leaves: no routine returns it.
inline const QString ChildFailed = QStringLiteral("<the child did not end>");

// Runs the work in a forked child whose files cannot grow past `limitBytes`: a write beyond it fails as it
// does on a full disk (EFBIG, with SIGXFSZ ignored). Returns the text the work returned, or ChildFailed.
// The caller holds no database connection open across the fork.
inline QString runWithFileSizeLimit(qint64 limitBytes, const std::function<QString()>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return ChildFailed;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(limitBytes);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        QByteArray answer;
        try {
            answer = work().toUtf8();
        } catch (...) {
            _exit(3);
        }
        for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t n = write(pipeEnds[1], answer.constData() + sent, size_t(answer.size() - sent));
            if (n <= 0)
                _exit(4);
            sent += n;
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(answer) : ChildFailed;
}

} // namespace kvxtest
