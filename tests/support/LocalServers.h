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
        Broadcast,      // a good answer in mode 5 (broadcast) instead of 4
        NoStratum,      // a good answer of stratum 0 (a "kiss of death")
        Stratum16,      // a good answer of stratum 16 (unsynchronised)
        LeapAlarm,      // a good answer with leap indicator 3 alone
        NoReceiveTime,  // a receive stamp of 0
        NoTransmitTime, // a transmit stamp of 0
        HeldTooLong,    // a receive stamp a minute before the transmit stamp, longer than the trip took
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

// A TCP server on 127.0.0.1 (a free port) that hands each connection, one after another, to the handler on
// a thread of its own while it lives.
class TcpTestServer {
public:
    explicit TcpTestServer(std::function<void(QTcpSocket&)> serve);
    ~TcpTestServer();
    quint16 port() const { return m_port; }
    // True once the server is ending: a handler gives up.
    bool stopping() const { return m_stop; }

private:
    void run();
    std::function<void(QTcpSocket&)> m_serve;
    quint16 m_port = 0;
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
    quint16 port() const { return m_server.port(); }
    QByteArray url(const QByteArray& path) const;
    // The request lines and headers received so far, one request each.
    QList<QByteArray> requests() const;

private:
    void answer(QTcpSocket& socket);
    bool send(QTcpSocket& socket, const QByteArray& bytes, int trickleMs) const;
    QMap<QByteArray, Reply> m_replies;
    mutable QMutex m_mutex;
    QList<QByteArray> m_requests;
    TcpTestServer m_server; // last: it ends first
};

// A TCP server on 127.0.0.1 that speaks a scripted line protocol on its own thread: it greets each client,
// answers each line with the reply of the first answer whose prefix it starts with (the last answer's
// reply when none does) and keeps every byte it received.
class ScriptedServer {
public:
    struct Answer {
        QByteArray prefix;
        QByteArray reply;
    };
    ScriptedServer(QByteArray greeting, QList<Answer> answers);
    quint16 port() const { return m_server.port(); }
    QByteArray received() const;

private:
    void talk(QTcpSocket& socket);
    QByteArray m_greeting;
    QList<Answer> m_answers;
    mutable QMutex m_mutex;
    QByteArray m_received;
    TcpTestServer m_server; // last: it ends first
};

} // namespace kvxtest
