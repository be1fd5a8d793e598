/*
 * Builds a temporary program folder for the player: the binary, its font, two generated movies,
 * two playlists, a seeded settings file and a config file. The constructor does all the file work,
 * and Start then launches the player in an isolated environment with its own sound server. Start
 * waits for start-up to finish and stops any playback through the web remote. After that, Http
 * sends raw HTTP requests to the web remote and Log collects the debug output. LiveView gathers
 * WebSocket frames and states, and CountFrameNumber reads back the number drawn by the counting
 * movie.
 */
#include "PlayerUnderTest.h"

#include "FreePorts.h"
#include "PlayerEnvironment.h"
#include "config/ConfigRecord.h"
#include "config/modConfig.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {

// Start-up and shutdown may each take up to 20 s; a single HTTP exchange or a live-view handshake
// up to 10 s.
constexpr int StartTimeoutMs = 20000;
constexpr int ReplyTimeoutMs = 10000;

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Frame k of the counting movie: k in binary in row 1 (column 1 the lowest bit), row 8 lit.
QByteArray CountMovie()
{
    QByteArray movie = "# name = Zaehler\n";
    // Each frame is an "@100" duration line followed by 8 rows of 18 characters. Six bits cover up
    // to 63, which is enough for 40 frames. Frame 5 (binary 101) gets row 1 "101000000000000000".
    for (int k = 1; k <= 40; ++k) {
        movie += "@100\n";
        for (int row = 1; row <= 8; ++row) {
            QByteArray line(18, '0');
            if (row == 1)
                for (int bit = 0; bit < 6; ++bit)
                    line[bit] = (k >> bit) & 1 ? '1' : '0';
            if (row == 8)
                line.fill('1');
            movie += line + '\n';
        }
    }
    return movie;
}

QByteArray OtherMovie()
{
    QByteArray movie = "# name = Anders\n";
    // 20 frames with only row 7 lit, so CountFrameNumber rejects every one of them because row 8
    // stays dark.
    for (int k = 1; k <= 20; ++k) {
        movie += "@100\n";
        for (int row = 1; row <= 8; ++row)
            movie += (row == 7 ? QByteArray(18, '1') : QByteArray(18, '0')) + '\n';
    }
    return movie;
}

} // namespace

// A port given in the options is used as it stands, while the line-remote port is always a free
// one.
PlayerUnderTest::PlayerUnderTest(const Options &options)
    : m_options(options), m_port(options.Port ? options.Port : FreeTcpPort()),
      m_remotePort(FreeTcpPort())
{
    QFile::copy(QStringLiteral(QPZ_BIN_DIR "/qpz"), m_folder.filePath("qpz"));
    QFile::copy(QStringLiteral(QPZ_BIN_DIR "/QPZ.bdf"), m_folder.filePath("QPZ.bdf"));
    WriteFile(m_folder.filePath("count.qlm"), CountMovie());
    WriteFile(m_folder.filePath("other.qlm"), OtherMovie());
    WriteFile(m_folder.filePath("show.qpp"),
              "[General]\nEntryCount=2\nRepeat=1\nShuffle=0\n"
              "[Entry1]\nChecked=1\nDescription=Zaehler\nDuration=-\nRepitions=1\nBoost=0\n"
              "Filename=count.qlm\n"
              "[Entry2]\nChecked=1\nDescription=Anders\nDuration=-\nRepitions=1\nBoost=0\n"
              "Filename=other.qlm\n");
    WriteFile(m_folder.filePath("second.qpp"),
              "[General]\nEntryCount=1\nRepeat=1\nShuffle=0\n"
              "[Entry1]\nChecked=1\nDescription=Anders\nDuration=-\nRepitions=1\nBoost=0\n"
              "Filename=other.qlm\n");
    {
        // Scoped so the QSettings object is destroyed, and its INI written, before the player is
        // started.
        QSettings seed(m_settings.filePath("QuarnoPlayer ZORVIK.ini"), QSettings::IniFormat);
        seed.setValue("QPZ/Web/Port", QString::number(m_port));
        seed.setValue("QPZ/Web/Address", m_options.Address);
        seed.setValue("QPZ/Remote/Port", QString::number(m_remotePort));
    }
    // Defaults first, so only the fields set below differ from a fresh configuration before it is
    // saved to QPZ.cfg in the program folder.
    SetDefaultConfig();
    Config.MoviesDir = m_folder.path();
    // Loaded at start, not played.
    if (m_options.WithPlaylist)
        Config.LastPlaylist = m_folder.filePath("show.qpp");
    Config.RemoteEnabled = m_options.LineRemote;
    Config.RemotePasswordRequired = !m_options.Password.isEmpty();
    Config.RemotePassword = m_options.Password;
    SaveConfig(m_folder.filePath("QPZ.cfg"));
}

PlayerUnderTest::~PlayerUnderTest()
{
    if (m_player.state() != QProcess::NotRunning) {
        // Asks the player to quit first and kills it only if it has not ended within
        // StartTimeoutMs.
        m_player.terminate();
        if (!m_player.waitForFinished(StartTimeoutMs))
            m_player.kill();
        m_player.waitForFinished(StartTimeoutMs);
    }
}

bool PlayerUnderTest::Start()
{
    QString error;
    // The sound server has to be running first, because its address goes into the player's
    // environment.
    if (!m_sound.Start(&error)) {
        qWarning() << error;
        return false;
    }
    // The runtime folder is restricted to owner read, write and execute, as a runtime directory
    // requires.
    QFile(m_runtime.path())
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment
        = IsolatedPlayerEnvironment(m_sound.Address(), m_settings.path(), m_runtime.path());
    // The offscreen platform lets the player run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    m_player.setProcessEnvironment(environment);
    m_player.setWorkingDirectory(m_folder.path());
    // prlimit caps the number of open files and sockets for the player it runs after "--".
    if (m_options.MaxDescriptors > 0)
        m_player.start(QStringLiteral("prlimit"),
                       { QStringLiteral("--nofile=%1").arg(m_options.MaxDescriptors),
                         QStringLiteral("--"), m_folder.filePath("qpz"),
                         QStringLiteral("-debug") });
    else
        m_player.start(m_folder.filePath("qpz"), { QStringLiteral("-debug") });
    // Start-up plays the last playlist and finishes only when that playback ends: stopped
    // through the web remote, the player is ready and idle.
    QDeadlineTimer deadline(StartTimeoutMs);
    // Each pass reads new stderr through Log. Once the web remote is up and something plays, one
    // stop request ends that playback so start-up can complete.
    while (!Log().contains("Init complete!")) {
        if (deadline.hasExpired() || m_player.state() == QProcess::NotRunning)
            return false;
        if (Log().contains("Web remote listening on") && State().value("playing").toBool())
            Http("POST", QStringLiteral("/api/stop"));
        m_player.waitForReadyRead(100);
    }
    return true;
}

QByteArray PlayerUnderTest::Log()
{
    // Reading stderr consumes it, so everything read so far is kept in m_log and each call returns
    // the whole log.
    m_log += m_player.readAllStandardError();
    return m_log;
}

qint64 PlayerUnderTest::PeakMemoryKiB() const
{
    // A player that is not running has process id 0, which has no status file, so the result is
    // -1.
    QFile status(QStringLiteral("/proc/%1/status").arg(m_player.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

QString PlayerUnderTest::Url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QJsonObject PlayerUnderTest::Reply::Json() const
{
    return QJsonDocument::fromJson(Body).object();
}

PlayerUnderTest::Reply PlayerUnderTest::Http(const QByteArray &method, const QString &path,
                                             const QByteArray &body,
                                             const QList<QByteArray> &headers) const
{
    // A plain socket, so the test sees exactly what the server answers, also when it closes
    // the connection early.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!socket.waitForConnected(ReplyTimeoutMs))
        return {};
    // Case-insensitive check whether the caller supplied a header: "Content-Type: text/plain"
    // counts as content-type, and so does "Content-Type:" alone.
    const auto given = [&headers](const QByteArray &name) {
        return std::any_of(headers.begin(), headers.end(), [&name](const QByteArray &header) {
            return header.toLower().startsWith(name + ':');
        });
    };
    // Connection: close makes the server end the connection after its answer, which also ends the
    // read loop below.
    QByteArray request = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nConnection: close\r\n";
    if (!given("host"))
        request += "Host: 127.0.0.1:" + QByteArray::number(m_port) + "\r\n";
    for (const QByteArray &header : headers) {
        // "Name:" alone leaves that header out.
        if (!header.trimmed().endsWith(':'))
            request += header + "\r\n";
    }
    // PUT and POST always get body headers, so an empty body is sent with Content-Length: 0.
    if (!body.isEmpty() || method == "PUT" || method == "POST") {
        if (!given("content-type"))
            request += "Content-Type: application/json\r\n";
        if (!given("content-length"))
            request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    request += "\r\n" + body;
    socket.write(request);
    QByteArray response;
    QDeadlineTimer deadline(ReplyTimeoutMs);
    // Reads until the header block is complete and the body has reached its Content-Length, or
    // until the server closes, or until the deadline passes. A HEAD answer has no body, so its
    // header block is enough.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(100);
        response += socket.readAll();
        const qsizetype end = response.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        const qsizetype at = response.toLower().indexOf("content-length:");
        if (at >= 0 && at < end) {
            const qsizetype lineEnd = response.indexOf("\r\n", at);
            // 15 is the length of "content-length:". For "Content-Length: 12", the answer is
            // complete once the response holds end + 4 + 12 bytes.
            const int length = response.mid(at + 15, lineEnd - at - 15).trimmed().toInt();
            if (method == "HEAD" || response.size() >= end + 4 + length)
                break;
        }
    }
    response += socket.readAll();
    Reply reply;
    // In "HTTP/1.1 200 OK" the code sits at characters 9 to 11. An empty response gives status 0.
    reply.Status = response.mid(9, 3).toInt();
    const qsizetype end = response.indexOf("\r\n\r\n");
    // Skips the status line; trimming removes the trailing \r. A repeated header keeps its last
    // value.
    for (const QByteArray &line : response.left(end).split('\n').mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            reply.Headers.insert(line.left(colon).trimmed().toLower(),
                                 line.mid(colon + 1).trimmed());
    }
    // Without a complete header block the body is empty.
    reply.Body = end < 0 ? QByteArray() : response.mid(end + 4);
    return reply;
}

LiveView::LiveView(const QString &origin) : Socket(origin) { }

bool LiveView::Open(const QString &url)
{
    // Binary messages are frames and text messages are JSON states, both collected in arrival
    // order for the test.
    QObject::connect(&Socket, &QWebSocket::binaryMessageReceived, &Socket,
                     [this](const QByteArray &frame) { Frames << frame; });
    QObject::connect(
        &Socket, &QWebSocket::textMessageReceived, &Socket,
        [this](const QString &text) { States << QJsonDocument::fromJson(text.toUtf8()).object(); });
    bool ended = false;
    QObject::connect(&Socket, &QWebSocket::disconnected, &Socket, [&ended] { ended = true; });
    Socket.open(QUrl(url));
    // A view the server takes gets the state first; one it turns away is closed after the
    // handshake, a wrong password's only after a while.
    QDeadlineTimer deadline(ReplyTimeoutMs);
    // Ends on the first state, on a disconnect or on the deadline. A turned-away view disconnects,
    // and one still connecting when time runs out also counts as failed.
    while (!ended && States.isEmpty() && !deadline.hasExpired())
        QTest::qWait(20);
    // The disconnect handler refers to the local ended, so it must be removed before this method
    // returns.
    QObject::disconnect(&Socket, &QWebSocket::disconnected, nullptr, nullptr);
    return !ended && Socket.state() == QAbstractSocket::ConnectedState;
}

int CountFrameNumber(const QByteArray &columns)
{
    // Expects 18 column bytes, one bit per row: 0x80 is row 1 and 0x01 is row 8. Frame 5 has 0x81
    // in columns 0 and 2 and 0x01 in all the others, and decodes to 5.
    if (columns.size() != 18)
        return -1;
    int number = 0;
    for (int column = 0; column < 18; ++column) {
        if (!(uchar(columns[column]) & 0x01)) // row 8
            return -1;
        if (column < 6 && (uchar(columns[column]) & 0x80)) // row 1
            number |= 1 << column;
    }
    return number;
}
