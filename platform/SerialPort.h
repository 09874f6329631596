#pragma once
// A serial port addressed by number 1 to 4, as the transfer window sees it:
// the device behind each number comes from the settings SerialPort1 to
// SerialPort4; the line is set by a text such as "9600,n,8,1".

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>
#include <chrono>

namespace platform {

namespace keys {
// Defaults: COM1 to COM4 on Windows, /dev/ttyS0 to /dev/ttyS3 elsewhere.
inline constexpr const char* SerialPort1 = "SerialPort1";
inline constexpr const char* SerialPort2 = "SerialPort2";
inline constexpr const char* SerialPort3 = "SerialPort3";
inline constexpr const char* SerialPort4 = "SerialPort4";
} // namespace keys

// The device of port number 1 to 4; empty for any other number.
QString serialDevice(int number);

// Tells a stalled line from a slow one while a piece drains: stalled once
// no byte has left the port for the limit, however long the whole takes.
class StallWatch {
public:
    explicit StallWatch(std::chrono::milliseconds limit) : m_limit(limit) {}
    // A fresh count of the bytes waiting; true once it has not gone down
    // for the limit.
    bool stalled(qint64 waiting);

private:
    std::chrono::milliseconds m_limit;
    qint64 m_least = -1;
    QDeadlineTimer m_deadline;
};

class SerialPort {
public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The port the next opening uses; an open port keeps its device.
    void setCommPort(int number) { m_number = number; }
    int commPort() const { return m_number; }

    // "rate,p,8,1" with parity n, o or e: applied at once when open, kept
    // for the next opening when closed; no flow control. False when the
    // text is not of that form or the open port refuses it.
    bool setSettings(const QString& text);
    QString settings() const { return m_settings; }

    // Opens the chosen device exclusively for writing.
    bool open();
    bool isOpen() const { return m_port.isOpen(); }
    // Queues bytes; they leave as the line takes them.
    bool write(const QByteArray& bytes);
    // Bytes not yet on the line: this side's buffer and the driver's queue.
    qint64 bytesWaiting() const;
    // One bounded wait for the line to take some bytes (at most ms).
    void waitAWhile(int ms);
    enum class Drain { Done, Stalled, Failed };
    // Waits, without yielding, until nothing is waiting; stalled once no
    // byte has left for stallLimit.
    Drain drain(std::chrono::milliseconds stallLimit);
    // True once the open port has failed (device gone, write refused).
    bool failed() const;
    // Closes; bytes already handed to the driver still go out.
    void close();
    // Closes after a failed or abandoned send, dropping whatever is still
    // waiting, so closing never waits for a stalled line.
    void abandon();

    // The line settings as applied, for tests.
    const QSerialPort& device() const { return m_port; }

private:
    qint64 driverQueue() const;

    QSerialPort m_port;
    int m_number = 1;
    QString m_settings;
};

} // namespace platform
