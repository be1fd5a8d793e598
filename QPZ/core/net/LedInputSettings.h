#pragma once

#include "net/LedNetworkInterface.h"

#include <QString>
#include <QtGlobal>

#include <limits>

// The settings of the UDP input beyond its own port, kept in the player's section of the
// per-user settings store: which LED protocols it accepts (each off unless switched on), their
// ports, universes and DDP start channel, the network interface of E1.31's multicast groups,
// the threshold at which a channel lights its pixel, and the time-out after which the
// "UDP-Port" mode hands the display back to the playlist (0 = never; by default E1.31's
// source-loss time, after which receivers drop a silent source).
struct LedInputSettings
{
    bool Ddp = false;
    bool E131 = false;
    bool ArtNet = false;
    quint16 DdpPort = 4048;
    int DdpStartChannel = 1; // the sender's channel that lights pixel 1's red, from 1
    quint16 E131Port = 5568;
    quint16 ArtNetPort = 6454;
    int Threshold = 127; // 0..255; a pixel is lit when a channel is above it
    quint16 E131Universe = 1; // 1..63999
    bool E131Multicast = true; // also join the universe's group 239.255.<high>.<low>
    QString Interface = AutomaticNetworkInterface; // where E1.31 joins its groups
    quint16 ArtNetUniverse = 0; // the 15-bit port address: net, sub-net, universe
    int TakeoverTimeoutMs = 2500;

    bool operator==(const LedInputSettings &) const = default;
};

inline constexpr int MaxDdpStartChannel = std::numeric_limits<int>::max();

// The keys, below the player's section.
namespace LedInputKeys {
inline constexpr char Ddp[] = "LedInput/DDP";
inline constexpr char E131[] = "LedInput/E131";
inline constexpr char ArtNet[] = "LedInput/ArtNet";
inline constexpr char DdpPort[] = "LedInput/DDPPort";
inline constexpr char DdpStartChannel[] = "LedInput/DdpStartChannel";
inline constexpr char E131Port[] = "LedInput/E131Port";
inline constexpr char ArtNetPort[] = "LedInput/ArtNetPort";
inline constexpr char Threshold[] = "LedInput/Threshold";
inline constexpr char E131Universe[] = "LedInput/E131Universe";
inline constexpr char E131Multicast[] = "LedInput/E131Multicast";
inline constexpr char Interface[] = "LedInput/Interface";
inline constexpr char ArtNetUniverse[] = "LedInput/ArtNetUniverse";
inline constexpr char TakeoverTimeoutMs[] = "LedInput/TakeoverTimeoutMs";
} // namespace LedInputKeys

// Missing, unreadable or out-of-range values read as their defaults.
LedInputSettings LoadLedInputSettings();
void SaveLedInputSettings(const LedInputSettings &settings);
