/*
 * Builds the ArtPollReply datagram by writing fields at fixed offsets into a zeroed buffer of the
 * reply's full size, so every field not written stays 0. The node's IPv4 address goes in twice:
 * once as its address and once as its bind address. The port address is split over the net,
 * sub-net and SwOut fields. The names and the node report are fixed texts.
 */
#include "net/LedArtPollReply.h"

namespace {

constexpr int ReplySize = 239;
constexpr char ShortName[] = "QPZ";
constexpr char LongName[] = "QPZ LED-Matrix 18x8";
constexpr char NodeReport[] = "#0001 [0000] OK";

// Offsets of the fields that are not 0.
constexpr int OpCodeAt = 8, AddressAt = 10, PortAt = 14, VersionInfoAt = 16;
constexpr int NetSwitchAt = 18, SubSwitchAt = 19, OemAt = 20, Status1At = 23, EstaAt = 24;
constexpr int ShortNameAt = 26, LongNameAt = 44, NodeReportAt = 108, NumPortsAt = 172;
constexpr int PortTypesAt = 174, SwOutAt = 190, MacAt = 201, BindAddressAt = 207;
constexpr int BindIndexAt = 211;
constexpr int Status2At = 212;

constexpr quint8 Status1Normal = 0xC0; // indicators normal
constexpr quint8 Status1LocalAddress = 0x10; // the port address is set at the node
constexpr quint8 PortOutputsDmx = 0x80; // takes DMX512 data from the network
constexpr quint8 Status2PortAddress15Bit = 0x08;
constexpr quint16 OemUnknown = 0x00FF;
constexpr quint16 EstaPrototype = 0x7FF0;

// replace with a length equal to the text's keeps the packet's size and leaves the terminating
// zero to the zeroed buffer, so a text must stay shorter than its field.
void PutText(QByteArray &packet, int at, const char *text)
{
    packet.replace(at, int(qstrlen(text)), text);
}

void PutAddress(QByteArray &packet, int at, quint32 address)
{
    for (int i = 0; i < 4; ++i)
        packet[at + i] = char(address >> (24 - 8 * i));
}

} // namespace

QByteArray BuildArtPollReply(const QHostAddress &address, const QString &mac, quint16 portAddress)
{
    QByteArray packet(ReplySize, '\0');
    PutText(packet, 0, "Art-Net");
    packet[OpCodeAt] = 0x00; // 0x2100, little-endian
    packet[OpCodeAt + 1] = 0x21;
    const quint32 ipv4 = address.toIPv4Address();
    PutAddress(packet, AddressAt, ipv4);
    packet[PortAt] = char(ArtNetProtocolPort & 0xFF); // little-endian
    packet[PortAt + 1] = char(ArtNetProtocolPort >> 8);
    packet[VersionInfoAt + 1] = 1;
    // Net is bits 8 to 14 of the port address and sub-net is bits 4 to 7. Port address 0x1234
    // gives net 0x12 and sub-net 0x3, and SwOut below gets 0x34.
    packet[NetSwitchAt] = char((portAddress >> 8) & 0x7F);
    packet[SubSwitchAt] = char((portAddress >> 4) & 0x0F);
    packet[OemAt] = char(OemUnknown >> 8);
    packet[OemAt + 1] = char(OemUnknown & 0xFF);
    packet[Status1At] = char(Status1Normal | Status1LocalAddress);
    packet[EstaAt] = char(EstaPrototype & 0xFF); // low byte first
    packet[EstaAt + 1] = char(EstaPrototype >> 8);
    PutText(packet, ShortNameAt, ShortName);
    PutText(packet, LongNameAt, LongName);
    PutText(packet, NodeReportAt, NodeReport);
    packet[NumPortsAt + 1] = 1;
    packet[PortTypesAt] = char(PortOutputsDmx);
    packet[SwOutAt] = char(portAddress & 0xFF);
    // fromHex skips the colons, so "AA:BB:CC:DD:EE:FF" yields six bytes. Also requiring 17
    // characters refuses other spellings that happen to hold twelve hex digits; the MAC field then
    // stays zero.
    const QByteArray macBytes = QByteArray::fromHex(mac.toLatin1());
    if (macBytes.size() == 6 && mac.size() == 17)
        packet.replace(MacAt, 6, macBytes);
    PutAddress(packet, BindAddressAt, ipv4);
    packet[BindIndexAt] = 1;
    packet[Status2At] = char(Status2PortAddress15Bit);
    return packet;
}
