/*
 * Runs socat as a child process to link two pseudo-terminals inside a private temporary folder,
 * and reads one end on a background thread. PtyPair::start launches socat and polls for both
 * links; stall and resume pause and continue socat by signal, and end, also run by the destructor,
 * terminates it. Receiver opens a path non-blocking, and its thread appends whatever it reads to a
 * buffer under a mutex and wakes waiters. take empties that buffer, and collect first waits on the
 * condition for a byte count.
 */
#include "PtyPair.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace commtest {

using Clock = std::chrono::steady_clock;

PtyPair::~PtyPair()
{
    // end returns at once while m_pid is 0, so a pair that never started, or was already ended,
    // does nothing here.
    end();
}

bool PtyPair::start(QString* why)
{
    // why is written without a null check, so callers must always pass a string.
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    // The links live in a folder of their own: QSerialPort's lock file is
    // named after the whole path, so parallel tests never share one.
    m_a = m_dir.filePath(QStringLiteral("A"));
    m_b = m_dir.filePath(QStringLiteral("B"));
    m_socat.setStandardOutputFile(QProcess::nullDevice());
    // socat's stderr goes to a log in the pair's own folder; the doubled -d raises socat's
    // diagnostic level.
    m_socat.setStandardErrorFile(m_dir.filePath(QStringLiteral("socat.log")));
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("-d"), QStringLiteral("-d"),
                   QStringLiteral("pty,raw,echo=0,link=") + m_a,
                   QStringLiteral("pty,raw,echo=0,link=") + m_b});
    if (!m_socat.waitForStarted(3000)) {
        *why = QStringLiteral("socat did not start (is it installed?)");
        return false;
    }
    // The pid is kept because stall, resume and end signal socat directly rather than through
    // QProcess.
    m_pid = m_socat.processId();
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < until) {
        if (QFileInfo::exists(m_a) && QFileInfo::exists(m_b))
            return true;
        // A socat that exited early cannot make links, so polling stops instead of waiting out the
        // three seconds.
        if (m_socat.state() != QProcess::Running)
            break;
        QThread::msleep(5);
    }
    *why = QStringLiteral("socat made no pty links");
    end();
    return false;
}

void PtyPair::stall()
{
    if (m_pid > 0)
        ::kill(pid_t(m_pid), SIGSTOP);
}

void PtyPair::resume()
{
    if (m_pid > 0)
        ::kill(pid_t(m_pid), SIGCONT);
}

void PtyPair::end()
{
    if (m_pid <= 0)
        return;
    const pid_t pid = pid_t(m_pid);
    // Zeroed before signalling, so a second end, or the destructor after end, returns at once.
    m_pid = 0;
    // A stopped socat would not act on SIGTERM.
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    // Two seconds for SIGTERM, then SIGKILL and a final two-second wait.
    if (!m_socat.waitForFinished(2000)) {
        ::kill(pid, SIGKILL);
        m_socat.waitForFinished(2000);
    }
}

Receiver::Receiver(const QString& path)
{
    // O_NONBLOCK makes read report EAGAIN instead of blocking, and O_NOCTTY keeps the pty from
    // becoming a controlling terminal; the thread starts only if the open worked.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (m_fd >= 0)
        m_thread = std::thread([this] { run(); });
}

Receiver::~Receiver()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, so run never reads a closed descriptor.
    if (m_fd >= 0)
        ::close(m_fd);
}

void Receiver::run()
{
    char buf[4096];
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The 10 ms timeout bounds how long a stop request waits; timeouts and poll errors both
        // just loop.
        if (::poll(&p, 1, 10) <= 0)
            continue;
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bytes.append(buf, qsizetype(n));
            }
            m_arrived.notify_all();
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            QThread::msleep(10);
        }
    }
}

QByteArray Receiver::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QByteArray out;
    out.swap(m_bytes);
    return out;
}

QByteArray Receiver::collect(qsizetype expected, std::chrono::milliseconds quiet,
                             std::chrono::milliseconds deadline)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns at the deadline even if fewer bytes came; an expected of zero or less returns at
        // once.
        m_arrived.wait_for(lock, deadline, [&] { return m_bytes.size() >= expected; });
    }
    // Anything after the expected bytes would show within the quiet time.
    if (quiet.count() > 0)
        QThread::msleep(ulong(quiet.count()));
    // The result may hold fewer or more bytes than expected; the caller checks its size.
    return take();
}

} // namespace commtest
