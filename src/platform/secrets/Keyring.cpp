#include "platform/secrets/Keyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include <memory>
#include <qt6keychain/keychain.h>

namespace secrets {

namespace {

std::atomic<int> requestTimeout{60000};

// The keyring thread. QtKeychain's back-ends answer on the thread that first used them, so every
// request runs here, on one long-lived thread with its own event loop.
class KeyringThread {
public:
    static KeyringThread& instance() {
        static KeyringThread* thread = [] {
            auto* t = new KeyringThread();
            qAddPostRoutine(&KeyringThread::stop);
            return t;
        }();
        return *thread;
    }

    Result run(std::function<QKeychain::Job*()> makeJob) {
        QMutexLocker lock(&m_mutex);
        if (!m_context)
            return {Status::Unavailable, {}, QStringLiteral("keyring thread stopped")};
        auto promise = std::make_shared<std::promise<Result>>();
        std::future<Result> answer = promise->get_future();
        QMetaObject::invokeMethod(
            m_context, [makeJob, promise] { promise->set_value(runJob(makeJob())); }, Qt::QueuedConnection);
        return answer.get();
    }

private:
    KeyringThread() {
        m_thread.setObjectName(QStringLiteral("keyring"));
        m_thread.start();
        m_context = new QObject();
        m_context->moveToThread(&m_thread);
    }

    static void stop() {
        KeyringThread& t = instance();
        QMutexLocker lock(&t.m_mutex);
        if (!t.m_context)
            return;
        QObject* context = t.m_context;
        t.m_context = nullptr;
        QMetaObject::invokeMethod(
            context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        t.m_thread.quit();
        t.m_thread.wait();
    }

    static Result runJob(QKeychain::Job* job) {
        std::unique_ptr<QKeychain::Job> owned(job);
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        QEventLoop loop;
        bool finished = false;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(requestTimeout.load(), &loop, &QEventLoop::quit);
        job->start();
        if (!finished)
            loop.exec();
        if (!finished) {
            // The job may still answer later; it deletes itself then.
            owned.release();
            job->setAutoDelete(true);
            return {Status::Unavailable, {}, QStringLiteral("keyring did not answer in time")};
        }
        switch (job->error()) {
        case QKeychain::NoError:
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
                return {Status::Ok, read->textData(), {}};
            return {Status::Ok, {}, {}};
        case QKeychain::EntryNotFound:
            return {Status::NotFound, {}, {}};
        default:
            return {Status::Unavailable, {}, job->errorString()};
        }
    }

    QMutex m_mutex;
    QThread m_thread;
    QObject* m_context = nullptr;
};

template <class JobType> JobType* makeJob(const QString& service, const QString& key) {
    auto* job = new JobType(service);
    job->setKey(key);
    return job;
}

} // namespace

Result readSecret(const QString& service, const QString& key) {
    return KeyringThread::instance().run(
        [=]() -> QKeychain::Job* { return makeJob<QKeychain::ReadPasswordJob>(service, key); });
}

Result writeSecret(const QString& service, const QString& key, const QString& secret) {
    return KeyringThread::instance().run([=]() -> QKeychain::Job* {
        auto* job = makeJob<QKeychain::WritePasswordJob>(service, key);
        job->setTextData(secret);
        return job;
    });
}

Result deleteSecret(const QString& service, const QString& key) {
    Result result = KeyringThread::instance().run(
        [=]() -> QKeychain::Job* { return makeJob<QKeychain::DeletePasswordJob>(service, key); });
    if (result.status == Status::NotFound)
        result.status = Status::Ok;
    return result;
}

void setRequestTimeout(int milliseconds) {
    requestTimeout = milliseconds;
}

} // namespace secrets
