#pragma once
// A serial port addressed by number 1 to 4, as the transfer window sees it:
// the device behind each number comes from the settings SerialPort1 to
// SerialPort4; the line is set by a text such as "9600,n,8,1".

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>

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
    // Waits, without yielding, until nothing is waiting. False at the
    // deadline or when the port fails.
    bool drain(QDeadlineTimer deadline);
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
