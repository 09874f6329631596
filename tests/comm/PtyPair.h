#pragma once
// A linked pair of pseudo-terminals made by socat, standing in for a serial
// line: bytes written to one end arrive at the other. A receiver reads the
// far end on its own thread, so the sender never blocks on a full pty.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace commtest {

class PtyPair {
public:
    PtyPair() = default;
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Starts socat and waits (bounded) for both links; false with a reason.
    bool start(QString* why);
    QString a() const { return m_a; }
    QString b() const { return m_b; }
    // A path in the pair's folder with nothing behind it.
    QString missing() const { return m_dir.filePath(QStringLiteral("none")); }
    qint64 pid() const { return m_pid; }

    // The line stops taking bytes (SIGSTOP to socat) and takes them again.
    void stall();
    void resume();
    // Ends socat by its process id.
    void end();

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_a;
    QString m_b;
    qint64 m_pid = 0;
};

class Receiver {
public:
    // Opens the path for reading and starts reading it at once.
    explicit Receiver(const QString& path);
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Waits until expected bytes have come (or the deadline passes), then
    // for a quiet time in which anything further would be caught.
    QByteArray collect(qsizetype expected, std::chrono::milliseconds quiet,
                       std::chrono::milliseconds deadline);
    // Whatever has come so far, taken out.
    QByteArray take();

private:
    void run();

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    QByteArray m_bytes;
    std::thread m_thread;
};

} // namespace commtest
