// Scroll entries of a playlist: the entry name split into its parts and the font caption.
#include "text/ScrollEntry.h"
#include "util/Ansi.h"

#include <QByteArray>
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts need a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name
        = AnsiToUnicode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const std::optional<ScrollEntry> entry = ParseScrollEntry(name))
        (void)FontFromCaption(entry->FontCaption);
    (void)FontFromCaption(name);
    return 0;
}
