#include "mqtt/MqttText.h"

namespace {

// The UTF-16 units of the character that starts at index: two for a surrogate pair.
qsizetype CharacterUnits(const QString &text, qsizetype index)
{
    return text[index].isHighSurrogate() && index + 1 < text.size()
            && text[index + 1].isLowSurrogate()
        ? 2
        : 1;
}

} // namespace

qsizetype CharacterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype index = 0; index < text.size(); index += CharacterUnits(text, index))
        ++count;
    return count;
}

QString LeftCharacters(const QString &text, qsizetype count)
{
    qsizetype index = 0;
    for (qsizetype taken = 0; taken < count && index < text.size(); ++taken)
        index += CharacterUnits(text, index);
    return text.left(index);
}
