#pragma once

#include <QByteArray>
#include <QHostAddress>

// The ArtPollReply with which the Art-Net input answers a poll, so that controllers which send
// only to nodes they have found send it frames: the node "QPZ" at its IPv4 address with one
// output port for the 15-bit port address (net, sub-net, universe).
inline constexpr quint16 ArtNetProtocolPort = 6454; // where pollers wait for replies
QByteArray BuildArtPollReply(const QHostAddress &address, quint16 portAddress);
