// The port outputs on the in-memory port: how long one frame holds the player's thread. The
// printer-port frame is set by its 33 pauses of 100 µs (at least 3.3 ms); the serial-adapter
// frame by its 2500 register writes, which here cost next to nothing.

#include "S_QL_P/S_QL_P.h"
#include "S_QL_S/clsS_QL_S.h"
#include "portio/RecordingPortIO.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

LedFrame Checkerboard()
{
    LedFrame frame;
    for (int column = 1; column <= LedFrame::Columns; ++column)
        for (int row = 1; row <= LedFrame::Rows; ++row)
            frame.Set(column, row, (column + row) % 2 == 0);
    return frame;
}

// The median of frames timed one by one, in milliseconds (a frame the scheduler interrupted
// says nothing about the output).
template<typename Output> double FrameMs(int frames, Output output)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < frames; ++i) {
        timer.start();
        output();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    auto port = std::make_shared<RecordingPortIO>();
    port->KeepLog = false;
    const PortIOFactory recorder = [port](const QString &) { return port; };
    const LedFrame frame = Checkerboard();

    S_QL_P parallel(recorder);
    std::printf("parallel_frame_ms: %.3f ms\n",
                FrameMs(300, [&] { parallel.OutputToDevice(frame); }));

    clsS_QL_S serial(recorder);
    serial.PortNr = QStringLiteral("/nonexistent/tty"); // no device is claimed
    std::printf("serial_frame_ms: %.3f ms\n", FrameMs(300, [&] { serial.OutputToDevice(frame); }));
    return 0;
}
