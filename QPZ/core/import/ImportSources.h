#pragma once

#include "import/FrameSource.h"
#include "import/ImportOptions.h"

#include <QString>

#include <memory>

class QIODevice;

// The source for a file: a picture sequence when the path holds a number pattern ("%04d"),
// a picture or animation when Qt's readers know the data, a video otherwise. Null with the
// reason (the readers' and the video libraries') when none of them can read it.
std::unique_ptr<FrameSource> OpenImportFile(const QString &path, const ImportOptions &options,
                                            QString *error);
// The same for data already open, such as an upload (no picture sequence then).
std::unique_ptr<FrameSource> OpenImportDevice(std::unique_ptr<QIODevice> device,
                                              const ImportOptions &options, QString *error);

// The movie name a file gives: its name without folder and extension, and without the number
// pattern of a picture sequence.
QString ImportMovieName(const QString &path);
