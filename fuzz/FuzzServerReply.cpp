// The display server's replies as a scroll text's placeholders are filled: the input is the
// scroll text, a NUL, then the server's reply bytes, given to every question.
#include "net/modAnsiAscii.h"
#include "text/ScrollEntry.h"
#include "util/Ansi.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QByteArray text = split < 0 ? bytes : bytes.left(split);
    const QByteArray reply = split < 0 ? QByteArray() : bytes.mid(split + 1);
    const QString answer = AnsiToUnicode(ServerTextToAnsi(reply));
    (void)CleanServerAnswer(answer);
    (void)ResolvePlaceholders(AnsiToUnicode(text), [&](const QString &) { return answer; });
    return 0;
}
