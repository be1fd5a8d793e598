// The ports the port plug-ins offer and start with, found among fake device files: their kinds
// and order, the UART slots without a UART, and the classic names after the system's ports.

#include "PluginTestSupport.h"

#include "portio/SystemPorts.h"

#include <QtTest>

namespace {

const QStringList ClassicSerialPorts
    = { "COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:", "COM8:", "COM9:" };

} // namespace

class TestSystemPorts : public QObject
{
    Q_OBJECT

private slots:
    void systemPortsComeInOrderAndGiveTheDefault_data();
    void systemPortsComeInOrderAndGiveTheDefault();
    void serialListPutsTheSystemsPortsFirst_data();
    void serialListPutsTheSystemsPortsFirst();
    void parallelListPutsTheSystemsPortsFirst();
};

void TestSystemPorts::systemPortsComeInOrderAndGiveTheDefault_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("serial");
    QTest::addColumn<QStringList>("parallel");
    QTest::addColumn<QString>("serialDefault");
    QTest::addColumn<QString>("parallelDefault");
    QTest::newRow("no ports") << QStringList { "tty0", "console", "null" } << QStringList {}
                              << QStringList {} << "COM1:"
                              << "&H378";
    QTest::newRow("kinds and numbers")
        << QStringList { "ttyS1",    "ttyS0", "ttyUSB10", "ttyUSB2", "ttyACM0",  "parport1",
                         "parport0", "ttyS",  "ttyUSBx",  "tty1",    "ttyprintk" }
        << QStringList { "ttyUSB2", "ttyUSB10", "ttyACM0", "ttyS0", "ttyS1" }
        << QStringList { "parport0", "parport1" } << "ttyUSB2"
        << "parport0";
    // The kernel's type 0 is a reserved slot without a UART; without a type file the device is
    // taken as it is.
    QTest::newRow("UART slots") << QStringList { "ttyS0=4", "ttyS1=0", "ttyS2" }
                                << QStringList { "ttyS0", "ttyS2" } << QStringList {} << "ttyS0"
                                << "&H378";
    QTest::newRow("only empty UART slots")
        << QStringList { "ttyS0=0", "ttyS1=0" } << QStringList {} << QStringList {} << "COM1:"
        << "&H378";
}

void TestSystemPorts::systemPortsComeInOrderAndGiveTheDefault()
{
    QFETCH(QStringList, devices);
    QFETCH(QStringList, serial);
    QFETCH(QStringList, parallel);
    QFETCH(QString, serialDefault);
    QFETCH(QString, parallelDefault);
    FakeDeviceRoot root;
    root.Add(devices);
    const auto paths = [&root](QStringList names) {
        for (QString &name : names)
            name = root.Device(name);
        return names;
    };
    const auto path = [&root](const QString &name) {
        return name.startsWith("COM") || name.startsWith("&H") ? name : root.Device(name);
    };

    const SystemPorts ports(root.Path());
    QCOMPARE(ports.SerialPorts(), paths(serial));
    QCOMPARE(ports.ParallelPorts(), paths(parallel));
    QCOMPARE(ports.DefaultSerialPort(), path(serialDefault));
    QCOMPARE(ports.DefaultParallelPort(), path(parallelDefault));
}

void TestSystemPorts::serialListPutsTheSystemsPortsFirst_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("added");
    const QString usb = "/run/qpz-test/usb-serial";
    QTest::newRow("classic name") << "COM3:" << QStringList {};
    QTest::newRow("system port") << usb << QStringList {};
    // COM7 is not offered, also when it is the current port.
    QTest::newRow("COM7:") << "COM7:" << QStringList {};
    // A device that is not found (a pseudo-terminal, an unplugged adapter) stays choosable.
    QTest::newRow("other device") << "/run/qpz-test/pty" << QStringList { "/run/qpz-test/pty" };
}

void TestSystemPorts::serialListPutsTheSystemsPortsFirst()
{
    QFETCH(QString, current);
    QFETCH(QStringList, added);
    const QStringList system = { "/run/qpz-test/usb-serial", "/run/qpz-test/board-serial" };
    QCOMPARE(SerialPortChoices(system, current), system + ClassicSerialPorts + added);
    QCOMPARE(SerialPortChoices({}, "COM1:"), ClassicSerialPorts);
}

void TestSystemPorts::parallelListPutsTheSystemsPortsFirst()
{
    QCOMPARE(ParallelPortChoices({ "/run/qpz-test/parallel" }),
             QStringList({ "/run/qpz-test/parallel", "&H378", "&H278", "&H3BC" }));
    QCOMPARE(ParallelPortChoices({}), QStringList({ "&H378", "&H278", "&H3BC" }));
}

QTEST_MAIN(TestSystemPorts)
#include "TestSystemPorts.moc"
