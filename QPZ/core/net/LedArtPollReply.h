#pragma once

#include <QByteArray>
#include <QHostAddress>

// The ArtPollReply with which the Art-Net input answers a poll, so that controllers which send
// only to nodes they have found send it frames: the node "QPZ" at its IPv4 address with one
// output port for the 15-bit port address (net, sub-net, universe). SwOut holds the port
// address's low byte (sub-net and universe), as controllers that compare the whole byte expect;
// those that read only its universe nibble find the same. mac is the interface's hardware
// address ("AA:BB:CC:DD:EE:FF"); one that is not six bytes long is sent as zeros.
inline constexpr quint16 ArtNetProtocolPort = 6454; // where pollers wait for replies
QByteArray BuildArtPollReply(const QHostAddress &address, const QString &mac, quint16 portAddress);
