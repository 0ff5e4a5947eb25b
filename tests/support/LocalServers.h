#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <atomic>
#include <functional>
#include <thread>

class QTcpSocket;

namespace kvxtest {

// A small SNTP server on 127.0.0.1 (a free UDP port) that answers from its own thread while it lives.
class SntpResponder {
public:
    enum class Answer {
        Good,           // the server's time is the local clock plus the offset
        WrongRequest,   // answers with an originate time stamp of another request
        Unsynchronised, // leap indicator 3 (clock not synchronised), stratum 0
        Silent,         // never answers
    };
    explicit SntpResponder(Answer answer = Answer::Good, qint64 offsetMs = 0);
    ~SntpResponder();
    quint16 port() const { return m_port; }
    int requests() const { return m_requests; }

private:
    void run();
    Answer m_answer;
    qint64 m_offsetMs;
    quint16 m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::thread m_thread;
};

// A small HTTP/1.1 server on 127.0.0.1 that answers each request from a table of paths on its own thread.
class HttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray headers; // extra header lines, each ending in "\r\n"
        QByteArray body;
        qint64 declaredLength = -1; // the Content-Length sent, when not the body's own (a cut-off reply)
        bool endless = false; // the body is sent again and again, without a length, until the client goes
        int trickleMs = 0;    // the body goes out one byte each this many milliseconds
    };
    explicit HttpServer(QMap<QByteArray, Reply> replies);
    ~HttpServer();
    quint16 port() const { return m_port; }
    QByteArray url(const QByteArray& path) const;
    // The request lines and headers received so far, one request each.
    QList<QByteArray> requests() const;

private:
    void run();
    void answer(QTcpSocket& socket);
    bool send(QTcpSocket& socket, const QByteArray& bytes, int trickleMs) const;
    QMap<QByteArray, Reply> m_replies;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QByteArray> m_requests;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::thread m_thread;
};

} // namespace kvxtest
