#pragma once

#include "import/FrameSource.h"
#include "import/ImportOptions.h"

#include <memory>

class QIODevice;

// Video clips in any container and codec the FFmpeg libraries decode. The clip is sampled at a
// fixed rate from a start for a length (ImportOptions); each decoded frame is handed out once,
// shown for the samples it covers, so a still scene costs no more than one frame. Frames are
// decoded as they are asked for, never ahead.
class VideoSource : public FrameSource
{
public:
    VideoSource(std::unique_ptr<QIODevice> device, const ImportOptions &options);
    ~VideoSource() override;

    // Opens the container and the decoder of its first video stream; false with the
    // libraries' reason, also for a picture or a clip longer than the import's limits.
    bool Open(QString *error);
    // Whether the data was found to be a container, though Open may fail later (no video in
    // it, no decoder, too long).
    bool IsContainer() const;
    Step Next(GreyView *frame, double *durationMs) override;
    QString Error() const override;
    double Progress() const override;

    // The rate the clip is sampled at, known after Open.
    double SamplesPerSecond() const;

private:
    struct Decoder;
    std::unique_ptr<Decoder> m_decoder;
};
