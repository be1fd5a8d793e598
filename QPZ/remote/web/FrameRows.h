#pragma once

#include "display/LedFrame.h"

#include <QJsonArray>
#include <QString>

#include <optional>

// A frame as text for the JSON API: 8 rows (top first) of 18 characters (left first), "#"
// for a lit LED and "." for a dark one.
QJsonArray FrameToRows(const LedFrame &frame);

// The frame of such rows; lit may also be written "1", "X" or "*", dark "0" or " ". Nothing,
// with what was wrong in error, for anything else.
std::optional<LedFrame> FrameFromRows(const QJsonValue &rows, QString &error);
