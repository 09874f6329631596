#pragma once
// The serial transfer window: port, parity, baud rate and block header,
// the file to send with its length, and the send button. The receive group
// exists but stays hidden and disabled.

#include "comm/Transfer.h"
#include "platform/SerialPort.h"
#include "shell/FormBase.h"

#include <QByteArray>
#include <array>
#include <chrono>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class fasong : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "fasong";

    fasong();
    ~fasong() override;

    // Kept for the whole run, across closing and reopening the window.
    static QByteArray SendImage;
    static std::int32_t BlockCount;

    QGroupBox* Frame5 = nullptr;          // settings group
    QLabel* Label2 = nullptr;
    QGroupBox* Frame2 = nullptr;          // port
    std::array<QRadioButton*, 4> Option1{};
    QGroupBox* Frame3 = nullptr;          // parity
    std::array<QRadioButton*, 3> Option2{};
    QGroupBox* Frame1 = nullptr;          // baud rate
    QComboBox* Combo1 = nullptr;
    QGroupBox* Frame9 = nullptr;          // block header
    std::array<QRadioButton*, 2> Option3{};
    QLineEdit* Text5 = nullptr;
    QGroupBox* Frame4 = nullptr;          // send group
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QGroupBox* Frame7 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* Frame6 = nullptr;          // receive group, never shown
    QLineEdit* Text2 = nullptr;
    QGroupBox* Frame8 = nullptr;
    QLineEdit* Text4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;

    // The port's number and settings text as last assigned.
    int CommPort() const { return MSComm1.commPort(); }
    QString Settings() const { return MSComm1.settings(); }
    const platform::SerialPort& port() const { return MSComm1; }
    QChar ParityLetter() const { return m_parity; }

    void Form_Load() override;
    void Form_Unload() override;
    // Shows the window, placed and fixed the first time.
    void ShowWindow();

    void Option1_Click(int index);
    void Option2_Click(int index);
    void Combo1_Click();
    void Option3_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void LoadSendFile();

    static QString hex(std::uint8_t value);

    bool isSending() const { return m_sending; }
    // How long a send waits with no byte leaving the port before it stops;
    // tests shorten it.
    void setStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }

private:
    void applySettings();
    void setButtonsEnabled(bool on);
    // Close the port after a failed or stalled send and say so.
    void stopSend(const QString& message);
    void failSend();
    void stallSend();

    platform::SerialPort MSComm1;
    QChar m_parity = u'n';
    std::int32_t m_baud = 9600;
    bool m_placed = false;
    bool m_sending = false;
    bool m_closed = false;
    std::chrono::milliseconds m_stallLimit = comm::SendStallLimit;
};
