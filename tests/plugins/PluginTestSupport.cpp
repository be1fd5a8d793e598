/*
 * Builds the surroundings the plug-in tests run in: temporary program folders of copied plug-in
 * files, a per-user settings store redirected to a temporary folder, a fake device root and a
 * socat pseudo-terminal pair. It also answers modal windows that the code under test opens and
 * waits in. It does so by polling for the next modal window from a timer, which must be armed
 * before the blocking call. It reads the test recorder's results by calling its members by name
 * through Qt's meta-object system.
 */
#include "PluginTestSupport.h"

#include "api/PluginSettingsSection.h"
#include "config/SettingsStore.h"
#include "log/UserMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace {

QString FindPluginFile(const QString &fileName)
{
    // A full path names a file that a test plug-in of the same name would otherwise shadow.
    if (QFileInfo(fileName).isAbsolute())
        return fileName;
    // The test plug-ins come first: the test recorder shares its file name with the program's.
    for (const QString &folder : { QStringLiteral(QPZ_PLUGIN_FIXTURES), QStringLiteral(QPZ_BIN_DIR),
                                   QStringLiteral(QPZ_TEST_DATA "/plugins") }) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (QFile::exists(path))
            return path;
    }
    throw std::runtime_error("no such plug-in file: " + fileName.toStdString());
}

} // namespace

PluginFolder::PluginFolder(const QStringList &files)
{
    for (const QString &entry : files) {
        // Without "=", section 0 is the whole entry and the copy keeps its name; with "A=B" the
        // source is A and the copy B, and section(1) takes everything after the first "=".
        const QString source = entry.section(QLatin1Char('='), 0, 0);
        const QString target
            = entry.contains(QLatin1Char('=')) ? entry.section(QLatin1Char('='), 1) : source;
        // QFile::copy does not overwrite, so two entries that name one copy make the constructor
        // throw.
        if (!QFile::copy(FindPluginFile(source), m_dir.filePath(target)))
            throw std::runtime_error("cannot copy " + source.toStdString());
    }
}

ScratchSettings::ScratchSettings()
{
    // Affects QSettings objects in INI format and user scope made after this call; nothing here
    // points the path back when the object goes.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

void ScratchSettings::Set(const QString &fileName, const QString &key, const QString &value)
{
    SettingsStore(AppTitle).SaveSetting(PluginSettingsSection(fileName), key, value);
}

QString ScratchSettings::Get(const QString &fileName, const QString &key) const
{
    // The "<absent>" default lets a test tell a key never written from one stored empty.
    return SettingsStore(AppTitle).GetSetting(PluginSettingsSection(fileName), key,
                                              QStringLiteral("<absent>"));
}

void FakeDeviceRoot::Add(const QStringList &devices)
{
    const QDir root(m_dir.path());
    for (const QString &entry : devices) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        // The device file is made empty, just by opening it for writing; mkpath succeeds again
        // when dev/ already exists.
        if (!root.mkpath("dev") || !QFile(Device(name)).open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot make " + Device(name).toStdString());
        if (!entry.contains(QLatin1Char('=')))
            continue;
        // A UART entry also gets sys/class/tty/<name>/type with the given text and a newline:
        // "ttyS1=0" makes dev/ttyS1 and a type file holding "0\n".
        const QString uart = "sys/class/tty/" + name;
        QFile type(root.filePath(uart + "/type"));
        if (!root.mkpath(uart) || !type.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot make " + type.fileName().toStdString());
        type.write(entry.section(QLatin1Char('='), 1).toLatin1() + '\n');
    }
}

QList<LedFrame> FramesOf(QObject *recorder)
{
    QList<LedFrame> frames;
    for (const QByteArray &bytes : Ask<QByteArrayList>(recorder, "Frames")) {
        LedFrame frame;
        // Each recorded array is taken as the frame's raw bytes, sizeof frame of them copied to
        // the start of Pixel.
        std::memcpy(frame.Pixel.data(), bytes.constData(), sizeof frame);
        frames.append(frame);
    }
    return frames;
}

void OnNextModal(std::function<void(QWidget *)> action, QWidget *skip)
{
    // The timer has no parent and deletes itself after its last tick; it runs only inside the
    // nested event loop of the call that opens the window.
    auto *timer = new QTimer;
    auto attempts = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, skip, attempts] {
        QWidget *modal = QApplication::activeModalWidget();
        // Polls every 10 ms up to 500 times, about 5 s. A modal equal to skip counts as none, so a
        // box over an open dialog can be waited for while that dialog is active. After the last
        // attempt the timer ends without calling action.
        if ((!modal || modal == skip) && ++*attempts < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal && modal != skip)
            action(modal);
    });
    timer->start(10);
}

void CloseNextMessageBox(QStringList *texts, QWidget *skip)
{
    OnNextModal(
        [texts](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                texts->append(box->text());
            // Any other modal window is closed too, with no text recorded.
            modal->close();
        },
        skip);
}

void Click(QWidget *window, const char *buttonName)
{
    auto *button = window->findChild<QAbstractButton *>(QLatin1String(buttonName));
    if (!button)
        throw std::runtime_error(std::string("no button ") + buttonName);
    button->click();
}

SerialPair::SerialPair(const QString &folder) : m_folder(folder)
{
    const QString port = PortPath();
    const QString device = m_folder + "/device";
    QFile::remove(port);
    QFile::remove(device);
    // socat joins the two links to the ends of one pty pair; the stale links are removed first so
    // the wait below cannot see an earlier run's.
    if (!QProcess::startDetached("socat",
                                 { "pty,raw,echo=0,link=" + port, "pty,raw,echo=0,link=" + device },
                                 {}, &m_pid))
        throw std::runtime_error("socat cannot be started");
    QElapsedTimer waited;
    waited.start();
    // Waits up to 10 s for both links; if they never come, the opens below fail and the
    // constructor throws.
    while (!(QFile::exists(port) && QFile::exists(device)) && waited.elapsed() < 10000)
        QThread::msleep(10);
    m_deviceFd = ::open(device.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    // Opened write-only here so HoldLine has a descriptor of the port's side to apply tcflow to.
    m_portFd = ::open(port.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (m_deviceFd < 0 || m_portFd < 0)
        throw std::runtime_error("socat made no pseudo-terminals");
}

SerialPair::~SerialPair()
{
    if (m_deviceFd >= 0)
        ::close(m_deviceFd);
    if (m_portFd >= 0)
        ::close(m_portFd);
    // SIGTERM then waitpid, so socat is reaped before the object and its links are gone.
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        ::waitpid(pid_t(m_pid), nullptr, 0);
    }
}

void SerialPair::HoldLine(bool held)
{
    ::tcflow(m_portFd, held ? TCOOFF : TCOON);
}

QByteArray SerialPair::Read(int count, int timeoutMs)
{
    QByteArray data;
    QElapsedTimer waited;
    waited.start();
    // Each read asks for at most 256 bytes and never more than are still missing, so at most count
    // bytes come back; on timeout, whatever arrived so far.
    while (data.size() < count && waited.elapsed() < timeoutMs) {
        pollfd poll { m_deviceFd, POLLIN, 0 };
        if (::poll(&poll, 1, 10) > 0) {
            char buffer[256];
            const ssize_t got
                = ::read(m_deviceFd, buffer, size_t(std::min<int>(count - int(data.size()), 256)));
            if (got > 0)
                data.append(buffer, int(got));
        }
        // Keeps the event loop running, so a plug-in that writes from a timer in this thread can
        // send the bytes being waited for.
        QCoreApplication::processEvents();
    }
    return data;
}
