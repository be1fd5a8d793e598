#pragma once

#include "timing/FrameStatistics.h"

#include <QStringList>

#include <optional>

// The frame timing of every frame producer since start, answered to the remote command
// "stats" and written to the debug log once a minute while frames are delivered.

enum class FrameProducer { Movie, ScrollText, Clock, Audio, UdpInput };

// One delivered frame of a producer (see FrameStatistics), with the error of its interval
// from the previous frame when it has one.
void RecordFrameTiming(FrameProducer producer, double lateMs,
                       std::optional<double> intervalErrorMs);

const FrameStatistics &ProducerFrameStatistics(FrameProducer producer);

// Frames of the UDP input that were never shown because a newer one was read with them.
void RecordDroppedUdpFrames(quint64 count);
quint64 DroppedUdpFrames();

// One line per producer, for example
// "movie: 1500 frames, 2 late, interval error median 0.01 ms, p99 0.12 ms",
// then one for the UDP input's dropped frames: "UDP input dropped: 12 superseded frames".
QStringList FrameTimingReport();

// Forgets every figure and restarts the minute of the log.
void ResetFrameTiming();
