// The serial layer on a socat pty pair: devices by number, the settings
// text on the port object, exclusive opening, exact bytes, a drain that
// ends when the line stops taking bytes.

#include "platform/SerialPort.h"
#include "platform/Settings.h"

#include <QSerialPort>
#include <QSettings>
#include <gtest/gtest.h>

#include "PtyPair.h"
#include "support/QtPrint.h"
#include "support/Rows.h"

namespace {

using rows::PrintTo;

using namespace std::chrono_literals;
using commtest::PtyPair;
using commtest::Receiver;

// Builds the settings key for a port number, e.g. 3 gives "SerialPort3". The same key is read from
// the native store and passed to overrideSetting, so both lookups meet on one name.
QString key(int n)
{
    return QStringLiteral("SerialPort%1").arg(n);
}

TEST(SerialDevice, NumbersOneToFourHaveDefaultsAndNothingElseHasADevice)
{
    // The user's native store is read directly, so a number this machine has already mapped is
    // skipped instead of being compared with the default.
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrelin"),
                          QStringLiteral("Ostrelin"));
    for (int n = 1; n <= 4; ++n) {
        if (store.contains(key(n)))
            continue;   // this machine's own choice
#if defined(Q_OS_WIN)
        EXPECT_EQ(platform::serialDevice(n), QStringLiteral("COM%1").arg(n));
#else
        // Outside Windows the device index is one below the port number, so number 1 gives
        // /dev/ttyS0 and number 4 gives /dev/ttyS3.
        EXPECT_EQ(platform::serialDevice(n), QStringLiteral("/dev/ttyS%1").arg(n - 1));
#endif
    }
    // Numbers just outside 1..4 give an empty name rather than a guessed default.
    EXPECT_TRUE(platform::serialDevice(0).isEmpty());
    EXPECT_TRUE(platform::serialDevice(5).isEmpty());
    // An override wins over both the store and the default. Clearing it afterwards keeps it from
    // reaching later tests in the same process.
    platform::overrideSetting(key(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(platform::serialDevice(3), QStringLiteral("/dev/ttyUSB0"));
    platform::clearSettingOverrides();
}

// One settings text with the rate and parity it must produce. Data bits, stop bits and flow
// control are checked against fixed values for every row.
struct SettingsRow {
    const char* name;
    const char* text;
    qint32 baud;
    QSerialPort::Parity parity;
};

class Settings : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(Settings, ReachThePortObjectWhileClosed)
{
    // The settings are set on a closed port and then read back from the wrapped QSerialPort. They
    // must therefore land on the device object at once, not be held back until open.
    platform::SerialPort port;
    ASSERT_TRUE(port.setSettings(QString::fromLatin1(GetParam().text)));
    const QSerialPort& d = port.device();
    EXPECT_EQ(d.baudRate(), GetParam().baud);
    EXPECT_EQ(d.parity(), GetParam().parity);
    EXPECT_EQ(d.dataBits(), QSerialPort::Data8);
    EXPECT_EQ(d.stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(d.flowControl(), QSerialPort::NoFlowControl);
    // settings() must return the accepted text itself, not one rebuilt from the device.
    EXPECT_EQ(port.settings(), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Settings,
    ::testing::Values(SettingsRow{"NoParity", "9600,n,8,1", 9600, QSerialPort::NoParity},
                      SettingsRow{"Odd", "19200,o,8,1", 19200, QSerialPort::OddParity},
                      SettingsRow{"Even", "110,e,8,1", 110, QSerialPort::EvenParity},
                      SettingsRow{"OddRate", "256000,n,8,1", 256000, QSerialPort::NoParity}),
    [](const auto& info) { return std::string(info.param.name); });

// Each rejected text must leave the earlier "4800,e,8,1" fully in place. The list covers an
// unknown parity letter, seven data bits, two stop bits, a zero rate, a missing field and an
// upper-case parity letter, so the parity letter is case sensitive.
TEST(SettingsText, OtherFormsChangeNothing)
{
    platform::SerialPort port;
    ASSERT_TRUE(port.setSettings(QStringLiteral("4800,e,8,1")));
    for (const char* bad : {"abc", "9600,x,8,1", "9600,n,7,1", "9600,n,8,2", "0,n,8,1", "9600,n,8",
                            "9600,N,8,1"}) {
        EXPECT_FALSE(port.setSettings(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(port.device().baudRate(), 4800) << bad;
        EXPECT_EQ(port.device().parity(), QSerialPort::EvenParity) << bad;
        EXPECT_EQ(port.settings(), QStringLiteral("4800,e,8,1")) << bad;
    }
}

// Before each test the pair is started, number 1 is pointed at its first end and number 2 at the
// path the pair reports as missing. The ports here that choose no number open through number 1.
class Pty : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        // A failed start stops the test and prints the reason start wrote.
        ASSERT_TRUE(pair.start(&why)) << why.toStdString();
        platform::overrideSetting(key(1), pair.a());
        platform::overrideSetting(key(2), pair.missing());
    }
    void TearDown() override
    {
        pair.end();
        platform::clearSettingOverrides();
    }
    PtyPair pair;
};

// Only a count that stops going down counts against the limit.
TEST(StallWatch, StalledOnlyWhenNothingLeftForTheLimit)
{
    // With a zero limit, the first count only starts the watch. Repeating the same count is
    // stalled at once, while a smaller one (299) restarts the watch.
    platform::StallWatch none(0ms);
    EXPECT_FALSE(none.stalled(300));   // the first count starts the watch
    EXPECT_TRUE(none.stalled(300));
    EXPECT_FALSE(none.stalled(299));   // a byte left
    EXPECT_TRUE(none.stalled(299));
    EXPECT_TRUE(none.stalled(400));    // more waiting is no progress

    // With a one-hour limit, a repeated count is not yet a stall.
    platform::StallWatch hour(std::chrono::hours(1));
    EXPECT_FALSE(hour.stalled(300));
    EXPECT_FALSE(hour.stalled(300));
}

TEST_F(Pty, SendsExactlyTheBytesWrittenAndDrainsToZero)
{
    Receiver rx(pair.b());
    ASSERT_TRUE(rx.isOpen());
    platform::SerialPort port;
    port.setSettings(QStringLiteral("256000,n,8,1"));
    ASSERT_TRUE(port.open());
    QByteArray sent;
    // 13 is odd, so i * 13 modulo 256 runs through all 256 byte values, zero included, within each
    // 256 bytes.
    for (int i = 0; i < 3000; ++i)
        sent.append(char(i * 13));
    ASSERT_TRUE(port.write(sent));
    // The drain must report Done with nothing left waiting. The bytes are compared only after
    // close, so close must not lose what was already written.
    EXPECT_EQ(port.drain(3s), platform::SerialPort::Drain::Done);
    EXPECT_EQ(port.bytesWaiting(), 0);
    port.close();
    EXPECT_EQ(rx.collect(sent.size(), 100ms, 3s), sent);
}

TEST_F(Pty, SettingsReachAnOpenPort)
{
    platform::SerialPort port;
    ASSERT_TRUE(port.open());
    // On an open port the new rate and parity must reach the device straight away.
    EXPECT_TRUE(port.setSettings(QStringLiteral("4800,o,8,1")));
    EXPECT_EQ(port.device().baudRate(), 4800);
    EXPECT_EQ(port.device().parity(), QSerialPort::OddParity);
}

TEST_F(Pty, MissingDeviceAndNumbersOutOfRangeDoNotOpen)
{
    platform::SerialPort port;
    // Number 2 names the missing device, while 0 and 5 are out of range. The same object is
    // reused, so each failure must also leave it closed.
    for (int n : {2, 0, 5}) {
        port.setCommPort(n);
        EXPECT_FALSE(port.open()) << n;
        EXPECT_FALSE(port.isOpen()) << n;
    }
}

TEST_F(Pty, OpenPortIsExclusive)
{
    platform::SerialPort first;
    platform::SerialPort second;
    ASSERT_TRUE(first.open());
    // The second object must fail while the first holds the device, and succeed once the first
    // closes it.
    EXPECT_FALSE(second.open());
    first.close();
    EXPECT_TRUE(second.open());
}

TEST_F(Pty, NumberChosenWhileOpenTakesEffectAtTheNextOpening)
{
    platform::SerialPort port;
    ASSERT_TRUE(port.open());
    // Choosing a number while open neither closes nor redirects the port: writes still go out. The
    // next open uses number 2, the missing device, and fails.
    port.setCommPort(2);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.write(QByteArray("x")));
    EXPECT_FALSE(port.open());
}

TEST_F(Pty, StalledLineStopsTheDrainAndClosingDoesNotWait)
{
    // The far end stops taking bytes, so most of the quarter-megabyte write stays queued.
    pair.stall();
    platform::SerialPort port;
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.write(QByteArray(256 * 1024, 'x')));
    const auto t0 = std::chrono::steady_clock::now();
    // The drain must wait out its full 300 ms limit before reporting Stalled, and bytes must still
    // be waiting afterwards.
    EXPECT_EQ(port.drain(300ms), platform::SerialPort::Drain::Stalled);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 300ms);
    EXPECT_GT(port.bytesWaiting(), 0);
    // abandon must not wait for the queued bytes: the whole sequence stays under 2 s. After resume
    // the same object opens again, so abandoning leaves it usable.
    port.abandon();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    pair.resume();
    EXPECT_TRUE(port.open());
}

} // namespace
