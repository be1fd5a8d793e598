/*
 * Decodes a video from a QIODevice through libavformat and libavcodec, turns each frame into a
 * reduced 8-bit grey picture, and hands it out with the display time it covers at a fixed sample
 * rate. VideoSource only forwards to a private Decoder, which owns the device, every library
 * context and all playback state. Open has to succeed before Next is called. Next always holds one
 * decoded frame back as pending, because only the next frame's time (or the end of the stream)
 * tells how many samples the pending one covers. A frame that covers no sample is dropped.
 */
#include "import/VideoSource.h"

#include <QIODevice>
#include <QList>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Size of the read buffer handed to the AVIO context; it is freed through io->buffer in the
// destructor.
constexpr int IoBufferSize = 64 * 1024;
// Used when neither the options nor the clip give a rate: one clip frame then lasts 0.04 s.
constexpr double FallbackFps = 25;
// Sample times computed from frame times in seconds may miss by a rounding error.
constexpr double SampleTolerance = 1e-6;
// The containers and picture formats of clips and animations. Anything else libavformat knows
// is refused, above all what makes it open further inputs: stream descriptions that listen on
// network ports, playlists and lists of other files.
constexpr const char *ReadableFormats[] = {
    "mov", "matroska", "avi", "mpeg", "mpegts", "ogg", "flv", "gif", "apng", "webp_pipe",
    "png_pipe", "jpeg_pipe", "bmp_pipe", "mjpeg",
};
// Nested inputs, should a readable format ask for one, stay on this machine.
constexpr const char *AllowedProtocols = "file";

// The buffer is zeroed, so the text is terminated even if av_strerror writes nothing.
QString AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Read callback for the AVIO context: a failed read becomes EIO, and zero bytes become
// AVERROR_EOF, because libavformat expects the end to be signalled that way.
int ReadFromDevice(void *opaque, uint8_t *buffer, int size)
{
    const qint64 read
        = static_cast<QIODevice *>(opaque)->read(reinterpret_cast<char *>(buffer), size);
    if (read < 0)
        return AVERROR(EIO);
    return read == 0 ? AVERROR_EOF : int(read);
}

// Seek callback, installed only for devices that are not sequential. AVSEEK_SIZE asks for the
// total size without moving. The AVSEEK_FORCE bit is masked off before whence is read as SEEK_SET,
// SEEK_CUR or SEEK_END. The result is the new absolute position.
int64_t SeekInDevice(void *opaque, int64_t offset, int whence)
{
    auto *device = static_cast<QIODevice *>(opaque);
    if (whence & AVSEEK_SIZE)
        return device->size();
    qint64 position = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        position += device->pos();
        break;
    case SEEK_END:
        position += device->size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    return device->seek(position) ? position : AVERROR(EIO);
}

// A demuxer's name may list several ("mov,mp4,m4a,3gp,3g2,mj2").
bool IsReadableFormat(const AVInputFormat *format)
{
    // Whole entries are compared, so "mov" matches "mov,mp4,m4a" but a mere part of a name does
    // not.
    const QList<QByteArray> names = QByteArray(format->name).split(',');
    return std::any_of(std::begin(ReadableFormats), std::end(ReadableFormats),
                       [&names](const char *readable) { return names.contains(readable); });
}

} // namespace

struct VideoSource::Decoder
{
    // The libraries' free functions accept null, so a decoder whose Open stopped halfway is
    // cleaned up as well. With AVFMT_FLAG_CUSTOM_IO, closing the input leaves io and its buffer to
    // be freed here.
    ~Decoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&decoded);
        av_frame_free(&pending);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    bool Open(QString *error);
    Step Next(GreyView *frame, double *durationMs);
    // Decodes the next frame into decoded; false at the end of the stream or on an error.
    bool Decode();
    // Seconds of a frame from its best-effort timestamp times the stream's time base; for example
    // 3003 at 1/30000 gives 0.1001 s. Without a timestamp it is one clip frame after the pending
    // frame, or 0 for the first frame.
    double FrameSeconds(const AVFrame *frame) const;
    // Samples [nextSample, result) fall before the time; never beyond the length.
    qint64 SamplesBefore(double seconds) const;
    bool ToGrey(const AVFrame *frame, GreyView *view);
    // Keeps the reason, so Error() reports it after Next returns Failed.
    Step Fail(const QString &reason)
    {
        error = reason;
        return Step::Failed;
    }

    std::unique_ptr<QIODevice> device;
    ImportOptions options;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwsContext *scaler = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *decoded = nullptr;
    // The frame handed out next. It waits here until the following frame's time fixes how many
    // samples it covers.
    AVFrame *pending = nullptr;
    int stream = -1;
    double fps = FallbackFps;
    // The clip's own frame spacing. It gives frames without timestamps a time, and gives the last
    // frame its length.
    double streamFrameSeconds = 1 / FallbackFps;
    double clipSeconds = 0; // from the start to the end of what is taken; 0 when unknown
    // Left at the maximum when no length is asked for.
    qint64 sampleLimit = std::numeric_limits<qint64>::max();
    bool isContainer = false;
    bool hasPending = false;
    // Start time of the pending frame in stream seconds; Progress reads it.
    double pendingSeconds = 0;
    // Index of the first sample not yet handed out, counted from the start option.
    qint64 nextSample = 0;
    // Set once av_read_frame reached the end and the decoder was told to drain.
    bool inputEnded = false;
    bool finished = false;
    // Reused for every frame, so a handed-out view stays valid only until the next ToGrey.
    std::vector<uchar> grey;
    // Non-empty exactly when decoding failed; Next checks it after each Decode.
    QString error;
};

bool VideoSource::Decoder::Open(QString *errorText)
{
    auto fail = [&](const QString &reason) {
        if (errorText)
            *errorText = reason;
        return false;
    };
    // The level is global to the process and silences all of the libraries' own output.
    av_log_set_level(AV_LOG_QUIET); // the reasons are reported to the user instead

    auto *buffer = static_cast<unsigned char *>(av_malloc(IoBufferSize));
    // Write flag 0 makes the context read-only. A sequential device gets no seek callback, so
    // libavformat does not try to seek it.
    io = avio_alloc_context(buffer, IoBufferSize, 0, device.get(), ReadFromDevice, nullptr,
                            device->isSequential() ? nullptr : SeekInDevice);
    format = avformat_alloc_context();
    if (!buffer || !io || !format)
        return fail(AvError(AVERROR(ENOMEM)));
    format->pb = io;
    // Also before the open: closing the context then leaves io to this decoder.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Probed here, so that a format this import does not read is never opened.
    const AVInputFormat *probed = nullptr;
    // Reads from io to guess the container before any demuxer is opened.
    int result = av_probe_input_buffer2(io, &probed, nullptr, nullptr, 0, 0);
    if (result < 0)
        return fail(AvError(result));
    if (!IsReadableFormat(probed))
        return fail(QStringLiteral("Format \"%1\" wird nicht gelesen")
                        .arg(QString::fromUtf8(probed->name)));
    AVDictionary *openOptions = nullptr;
    av_dict_set(&openOptions, "protocol_whitelist", AllowedProtocols, 0);
    // With a null URL the data comes from format->pb. The whitelist limits any nested input the
    // demuxer opens to local files.
    result = avformat_open_input(&format, nullptr, probed, &openOptions);
    av_dict_free(&openOptions);
    if (result < 0)
        return fail(AvError(result)); // format is freed by the failed open
    isContainer = true;
    // Reads ahead to fill in codec parameters such as size and frame rate.
    if ((result = avformat_find_stream_info(format, nullptr)) < 0)
        return fail(AvError(result));
    const AVCodec *decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0)
        return fail(stream == AVERROR_DECODER_NOT_FOUND
                        ? QStringLiteral("Kein Decoder für dieses Video")
                        : QStringLiteral("Kein Video gefunden"));
    const AVStream *video = format->streams[stream];
    // Multiplied in 64 bits so large sizes cannot overflow. An unknown size gives 0 and is
    // refused.
    const qint64 pixels = qint64(video->codecpar->width) * video->codecpar->height;
    if (pixels <= 0 || pixels > MaxImportCanvasPixels)
        return fail(QStringLiteral("Ungültige Bildgröße: %1 × %2 Pixel")
                        .arg(video->codecpar->width)
                        .arg(video->codecpar->height));

    codec = avcodec_alloc_context3(decoder);
    if (!codec)
        return fail(AvError(AVERROR(ENOMEM)));
    if ((result = avcodec_parameters_to_context(codec, video->codecpar)) < 0)
        return fail(AvError(result));
    // Makes the decoder refuse frames larger than the import limit even if the size changes
    // mid-stream.
    codec->max_pixels = MaxImportCanvasPixels;
    codec->thread_count = 0; // as many as the machine has
    if ((result = avcodec_open2(codec, decoder, nullptr)) < 0)
        return fail(AvError(result));
    packet = av_packet_alloc();
    decoded = av_frame_alloc();
    pending = av_frame_alloc();
    if (!packet || !decoded || !pending)
        return fail(AvError(AVERROR(ENOMEM)));

    // For example 30000/1001 gives a spacing of about 0.03337 s.
    const AVRational clipRate = av_guess_frame_rate(format, format->streams[stream], nullptr);
    if (clipRate.num > 0 && clipRate.den > 0)
        streamFrameSeconds = av_q2d(av_inv_q(clipRate));
    fps = options.Fps > 0 ? options.Fps : 1 / streamFrameSeconds;
    fps = std::min(fps, MaxImportFps);

    double totalSeconds = 0;
    if (format->duration > 0)
        totalSeconds = double(format->duration) / AV_TIME_BASE;
    // Example: a 60 s clip, start 10 and length 20 give 50 s, then 20 s. At 25 fps that is
    // sampleLimit ceil(500 − 1e-6) = 500; without the tolerance a product of 500.0000001 would
    // become 501.
    clipSeconds = std::max(0.0, totalSeconds - options.StartSeconds);
    if (options.LengthSeconds > 0) {
        clipSeconds = totalSeconds > 0 ? std::min(clipSeconds, options.LengthSeconds)
                                       : options.LengthSeconds;
        sampleLimit = qint64(std::ceil(options.LengthSeconds * fps - SampleTolerance));
    }
    // With an unknown duration and no length, clipSeconds is 0 and this check passes; Next
    // enforces the frame limit as it goes.
    if (clipSeconds * fps > MaxImportFrames)
        return fail(QStringLiteral("Video zu lang: %1 s bei %2 Bildern/s (höchstens %3 Bilder)")
                        .arg(std::lround(clipSeconds))
                        .arg(fps)
                        .arg(MaxImportFrames));
    if (options.StartSeconds > 0) {
        // Lands on the key frame before the start; the frames up to it are decoded and passed.
        const auto target = qint64(options.StartSeconds * AV_TIME_BASE);
        // The decoder is flushed only after a seek that worked. If the seek fails, decoding runs
        // from the beginning and frames before the start cover no sample.
        if (av_seek_frame(format, -1, target, AVSEEK_FLAG_BACKWARD) >= 0)
            avcodec_flush_buffers(codec);
    }
    return true;
}

bool VideoSource::Decoder::Decode()
{
    for (;;) {
        // EAGAIN means the decoder needs another packet; any other error ends decoding with its
        // reason.
        int result = avcodec_receive_frame(codec, decoded);
        if (result == 0)
            return true;
        if (result == AVERROR_EOF)
            return false;
        if (result != AVERROR(EAGAIN)) {
            error = AvError(result);
            return false;
        }
        // After the drain request the decoder should never ask for more input. This is reported
        // instead of looping forever.
        if (inputEnded) {
            error = AvError(AVERROR_BUG);
            return false;
        }
        result = av_read_frame(format, packet);
        if (result == AVERROR_EOF) {
            inputEnded = true;
            // A null packet makes the decoder hand out the frames it still holds, then
            // AVERROR_EOF.
            result = avcodec_send_packet(codec, nullptr); // drains the decoder
        } else if (result >= 0) {
            if (packet->stream_index == stream)
                result = avcodec_send_packet(codec, packet);
            // Unreferenced for every stream, so the next av_read_frame gets an empty packet.
            av_packet_unref(packet);
        }
        if (result < 0) {
            error = AvError(result);
            return false;
        }
    }
}

double VideoSource::Decoder::FrameSeconds(const AVFrame *frame) const
{
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return hasPending ? pendingSeconds + streamFrameSeconds : 0;
    return double(frame->best_effort_timestamp) * av_q2d(format->streams[stream]->time_base);
}

qint64 VideoSource::Decoder::SamplesBefore(double seconds) const
{
    // Counts the sample times start + k/fps that lie strictly before seconds. At start 0 and 25
    // fps, 0.1 s gives ceil(2.5 − 1e-6) = 3 (samples at 0, 0.04 and 0.08). Exactly 0.08 s gives 2,
    // because a sample at the frame's own time belongs to that frame. Times before the start give
    // 0, and the clamp keeps the conversion to qint64 in range.
    const double samples = std::ceil((seconds - options.StartSeconds) * fps - SampleTolerance);
    return std::min(qint64(std::clamp(samples, 0.0, 1e15)), sampleLimit);
}

bool VideoSource::Decoder::ToGrey(const AVFrame *frame, GreyView *view)
{
    // Checked again here because frame sizes may differ from the stream parameters Open checked.
    if (qint64(frame->width) * frame->height > MaxImportCanvasPixels || frame->width <= 0
        || frame->height <= 0) {
        error = QStringLiteral("Ungültige Bildgröße: %1 × %2 Pixel")
                    .arg(frame->width)
                    .arg(frame->height);
        return false;
    }
    // Reduced by area averaging while converted to grey: the scaler does in one pass what most
    // of the area averaging to the display would cost on the whole picture.
    const QSize reduced = MatrixDetailSize(frame->width, frame->height);
    // The cached context is reused while size and pixel format stay the same, and rebuilt when
    // they change.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                  reduced.width(), reduced.height(), AV_PIX_FMT_GRAY8, SWS_AREA,
                                  nullptr, nullptr, nullptr);
    if (!scaler) {
        error = QStringLiteral("Bildformat nicht umwandelbar");
        return false;
    }
    // Rows padded for the converter's wide stores.
    const int bytesPerLine = FFALIGN(reduced.width(), 64);
    grey.resize(size_t(bytesPerLine) * size_t(reduced.height()) + 64);
    uint8_t *planes[4] = { grey.data(), nullptr, nullptr, nullptr };
    const int lineSizes[4] = { bytesPerLine, 0, 0, 0 };
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, lineSizes);
    *view = { grey.data(), reduced.width(), reduced.height(), bytesPerLine };
    return true;
}

FrameSource::Step VideoSource::Decoder::Next(GreyView *frame, double *durationMs)
{
    // Each turn decodes one frame, whose time ends the pending frame. Example at 25 fps: pending
    // at 0.0 s, next at 0.1 s gives 3 samples, shown for 120 ms. The new frame then becomes
    // pending.
    while (!finished) {
        double endSeconds;
        const bool more = Decode();
        // Checked first because Decode returns false both at the end and on an error.
        if (!error.isEmpty())
            return Step::Failed;
        if (more) {
            endSeconds = FrameSeconds(decoded);
        } else {
            finished = true;
            // The last frame is given one clip frame time.
            endSeconds = pendingSeconds + streamFrameSeconds;
        }
        qint64 samples = 0;
        if (hasPending)
            samples = SamplesBefore(endSeconds) - nextSample;
        const bool show = samples > 0;
        if (show) {
            // Guards clips whose length Open could not check.
            if (nextSample + samples > MaxImportFrames)
                return Fail(
                    QStringLiteral("Video zu lang (mehr als %1 Bilder)").arg(MaxImportFrames));
            if (!ToGrey(pending, frame))
                return Step::Failed;
            nextSample += samples;
            *durationMs = double(samples) * 1000 / fps;
        }
        if (more) {
            // av_frame_move_ref needs an empty destination. The move also leaves decoded empty for
            // the next receive.
            av_frame_unref(pending);
            av_frame_move_ref(pending, decoded);
            pendingSeconds = endSeconds;
            hasPending = true;
            // The length limit is reached once the samples handed out reach it, so no further
            // frame is decoded.
            if (nextSample >= sampleLimit)
                finished = true;
        }
        // Returned only after the swap, so the next call continues from the new pending frame.
        if (show)
            return Step::Frame;
    }
    return Step::End;
}

// Nothing is opened here; the device is first read by Open.
VideoSource::VideoSource(std::unique_ptr<QIODevice> device, const ImportOptions &options)
    : m_decoder(std::make_unique<Decoder>())
{
    m_decoder->device = std::move(device);
    m_decoder->options = options;
}

VideoSource::~VideoSource() = default;

bool VideoSource::Open(QString *error)
{
    return m_decoder->Open(error);
}

FrameSource::Step VideoSource::Next(GreyView *frame, double *durationMs)
{
    return m_decoder->Next(frame, durationMs);
}

bool VideoSource::IsContainer() const
{
    return m_decoder->isContainer;
}

QString VideoSource::Error() const
{
    return m_decoder->error;
}

double VideoSource::Progress() const
{
    const Decoder &d = *m_decoder;
    // -1 tells that the clip length is unknown.
    if (d.clipSeconds <= 0)
        return -1;
    // Example: start 10 s, clip 20 s, pending frame at 15 s gives 0.25.
    return std::clamp((d.pendingSeconds - d.options.StartSeconds) / d.clipSeconds, 0.0, 1.0);
}

double VideoSource::SamplesPerSecond() const
{
    // Before Open this is FallbackFps.
    return m_decoder->fps;
}
