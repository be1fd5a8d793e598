// DDP.out.so: every frame as one DDP packet, to port 4048 by default.

#include "LedNet/LedNetOutput.h"
#include "LedNet/LedPackets.h"

#include "api/PluginFactory.h"

class clsDDP : public LedNetOutput
{
    Q_OBJECT

public:
    clsDDP()
        : LedNetOutput(QStringLiteral("DDP-Ausgabe"), QStringLiteral("DDP"), DdpDefaultPort, {})
    { }

private:
    void BuildPacket(const LedFrame &frame, QRgb lit, QByteArray &packet) override
    {
        // 1..15; 0 would tell the receiver that sequence numbers are not used.
        m_sequence = quint8(m_sequence % 15 + 1);
        BuildDdpPacket(frame, lit, m_sequence, packet);
    }

    quint8 m_sequence = 0;
};

class DDPFactory : public OutputPluginFactoryFor<clsDDP>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "DDP.json")
    Q_INTERFACES(OutputPluginFactory)
};

#include "DDP.moc"
