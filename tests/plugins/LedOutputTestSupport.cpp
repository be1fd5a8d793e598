/*
 * Starts one LED output plug-in aimed at a local UDP receiver and reads what it sends.
 * StartLedOutput writes the slot's settings into the scratch store before the slots start, and
 * NextDatagram then takes the packets one at a time.
 */
#include "LedOutputTestSupport.h"

#include "api/PluginSlots.h"

#include <QtTest>

QByteArray NextDatagram(QUdpSocket &socket, int waitMs)
{
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(waitMs))
        return {};
    // pendingDatagramSize is the size of the first waiting datagram alone, so each call reads
    // exactly one packet.
    QByteArray data(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(data.data(), data.size());
    return data;
}

void StartLedOutput(std::optional<PluginFolder> &folder, ScratchSettings &store,
                    const QString &file, quint16 receiverPort, const Settings &settings)
{
    folder.emplace(QStringList { file });
    store.Set(file, "Active", "1");
    store.Set(file, "Port", QString::number(receiverPort));
    store.Set(file, "RepeatInterval", "10000");
    for (const auto &[key, value] : settings)
        store.Set(file, key, value);
    StartPluginSlots(folder->Path());
    QVERIFY(Config.PluginActive.value(1));
}
