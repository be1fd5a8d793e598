// QPZ.cfg: the binary record reader, from the defaults as LoadConfig starts.
#include "config/ConfigFile.h"

#include <QByteArray>
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The defaults name the program folder, which needs the application object.
    static QCoreApplication app(*argc, *argv);
    SetDefaultConfig();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ConfigRecord record = Config;
    (void)ConfigFile::Read(bytes, record);
    return 0;
}
