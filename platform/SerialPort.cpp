/*
 * Maps port numbers 1 to 4 to devices held in settings and drives a write-only QSerialPort on one
 * of them. setSettings parses and applies the line text, open takes the device of the chosen
 * number, and write queues bytes. drain polls bytesWaiting, which adds QSerialPort's buffer to the
 * driver's queue, until it empties, the port fails, or a StallWatch reports no progress. abandon
 * drops unsent output so closing never waits on a stalled line.
 */
#include "platform/SerialPort.h"

#include "platform/Settings.h"

#include <QStringList>
#include <QThread>

#if defined(Q_OS_UNIX)
#include <sys/ioctl.h>
#include <termios.h>
#elif defined(Q_OS_WIN)
#include <qt_windows.h>
#endif

namespace platform {
namespace {

const char* const PortKeys[] = {keys::SerialPort1, keys::SerialPort2, keys::SerialPort3,
                                keys::SerialPort4};

void registerDefaults()
{
    // The lambda runs once per process, so the defaults are registered only on the first call.
    static const bool done = [] {
        for (int i = 0; i < 4; ++i) {
#if defined(Q_OS_WIN)
            const QString device = QStringLiteral("COM%1").arg(i + 1);
#else
            const QString device = QStringLiteral("/dev/ttyS%1").arg(i);
#endif
            registerSettingDefault(QString::fromLatin1(PortKeys[i]), device);
        }
        return true;
    }();
    (void)done;
}

bool fatal(QSerialPort::SerialPortError e)
{
    // A timeout from a bounded wait is not a failure; any other error is.
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}

} // namespace

QString serialDevice(int number)
{
    registerDefaults();
    if (number < 1 || number > 4)
        return QString();
    return settingText(QString::fromLatin1(PortKeys[number - 1]));
}

bool StallWatch::stalled(qint64 waiting)
{
    // The first call or a new low count restarts the deadline. With 100 then 80 waiting, the
    // deadline restarts; a second 80 only checks whether the limit has passed since 80 first
    // appeared.
    if (m_least < 0 || waiting < m_least) {
        m_least = waiting;
        m_deadline.setRemainingTime(m_limit);
        return false;
    }
    return m_deadline.hasExpired();
}

SerialPort::SerialPort()
{
    registerDefaults();
    m_port.setFlowControl(QSerialPort::NoFlowControl);
}

SerialPort::~SerialPort()
{
    abandon();
}

bool SerialPort::setSettings(const QString& text)
{
    const QStringList f = text.split(u',');
    // "9600,n,8,1" passes, while "9600,n,7,1" returns false before anything changes.
    if (f.size() != 4 || f[2] != u"8" || f[3] != u"1")
        return false;
    bool ok = false;
    const int rate = f[0].toInt(&ok);
    if (!ok || rate <= 0)
        return false;
    QSerialPort::Parity parity;
    if (f[1] == u"n")
        parity = QSerialPort::NoParity;
    else if (f[1] == u"o")
        parity = QSerialPort::OddParity;
    else if (f[1] == u"e")
        parity = QSerialPort::EvenParity;
    else
        return false;
    // Every setter runs even after one fails, and the text is kept either way.
    bool applied = m_port.setBaudRate(rate);
    applied = m_port.setParity(parity) && applied;
    applied = m_port.setDataBits(QSerialPort::Data8) && applied;
    applied = m_port.setStopBits(QSerialPort::OneStop) && applied;
    applied = m_port.setFlowControl(QSerialPort::NoFlowControl) && applied;
    // Clearing this error keeps failed() from later counting it as fatal.
    if (m_port.error() == QSerialPort::UnsupportedOperationError)
        m_port.clearError();
    m_settings = text;
    return applied;
}

bool SerialPort::open()
{
    // Any open port is dropped first, discarding its unsent bytes.
    abandon();
    const QString device = serialDevice(m_number);
    if (device.isEmpty())
        return false;
    m_port.setPortName(device);
    m_port.clearError();
    // QSerialPort locks the device and claims it exclusively.
    return m_port.open(QIODevice::WriteOnly);
}

bool SerialPort::write(const QByteArray& bytes)
{
    if (!m_port.isOpen() || failed())
        return false;
    return m_port.write(bytes) == bytes.size();
}

qint64 SerialPort::driverQueue() const
{
    if (!m_port.isOpen())
        return 0;
#if defined(Q_OS_UNIX)
    int n = 0;
    // A failed call or a count that is not positive is taken as zero.
    if (::ioctl(m_port.handle(), TIOCOUTQ, &n) == 0 && n > 0)
        return n;
#elif defined(Q_OS_WIN)
    COMSTAT st{};
    DWORD errors = 0;
    if (::ClearCommError(m_port.handle(), &errors, &st))
        return st.cbOutQue;
#endif
    return 0;
}

qint64 SerialPort::bytesWaiting() const
{
    if (!m_port.isOpen())
        return 0;
    return m_port.bytesToWrite() + driverQueue();
}

void SerialPort::waitAWhile(int ms)
{
    if (!m_port.isOpen())
        return;
    // Waiting on an empty buffer would sleep out the whole time, so the
    // buffer is looked at first; the driver's queue is waited out in steps.
    if (m_port.bytesToWrite() > 0) {
        m_port.waitForBytesWritten(ms);
        if (m_port.error() == QSerialPort::TimeoutError)
            m_port.clearError();
    } else if (driverQueue() > 0) {
        // The sleep is capped at 1 ms so the caller re-checks the queue often.
        QThread::msleep(ulong(qMin(ms, 1)));
    }
}

SerialPort::Drain SerialPort::drain(std::chrono::milliseconds stallLimit)
{
    StallWatch watch(stallLimit);
    for (;;) {
        if (failed() || !m_port.isOpen())
            return Drain::Failed;
        const qint64 waiting = bytesWaiting();
        if (waiting == 0)
            return Drain::Done;
        if (watch.stalled(waiting))
            return Drain::Stalled;
        waitAWhile(5);
    }
}

bool SerialPort::failed() const
{
    return m_port.isOpen() && fatal(m_port.error());
}

void SerialPort::close()
{
    if (m_port.isOpen())
        m_port.close();
}

void SerialPort::abandon()
{
    if (!m_port.isOpen())
        return;
    m_port.clear(QSerialPort::Output);
    m_port.close();
}

} // namespace platform
