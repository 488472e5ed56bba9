#include "karaoke/Lyrics.h"

namespace Karaoke
{
juce::String Line::text() const
{
    juce::StringArray texts;
    for (const auto& word : words)
        texts.add(word.text);
    return texts.joinIntoString(" ");
}

bool parseTimeText(const juce::String& text, double& seconds)
{
    const int colon = text.indexOfChar(':');
    const auto minutes = colon < 0 ? text : text.substring(0, colon);
    const auto rest = colon < 0 ? juce::String() : text.substring(colon + 1);
    if (minutes.isEmpty() || rest.isEmpty() || !minutes.containsOnly("0123456789") ||
        !rest.containsOnly("0123456789."))
        return false;

    // A second point ends the number.
    const int secondPoint = rest.indexOfChar(rest.indexOfChar('.') + 1, '.');
    const auto number = secondPoint < 0 ? rest : rest.substring(0, secondPoint);
    seconds = minutes.getLargeIntValue() * 60.0 + number.getDoubleValue();
    return true;
}
} // namespace Karaoke
