/*
 * Turns plain numbers, link records and service objects into short display strings, and builds the
 * JSON text of requests. The functions depend only on their arguments; the link lines share msText
 * for rounding, and roomStatusText borrows linkStateText when no link is live. An empty string
 * means there is nothing to show.
 */
#include "jamroom/client/VeyraTexts.h"

#include <cmath>

namespace VeyraUi
{

juce::String closingText(int seconds, const EngineText& tr)
{
    if (seconds <= 0)
        return {};
    // From 45 seconds up the text is fixed, so 45 and 90 both read "1 minute"; 44 is the first
    // value counted in seconds.
    if (seconds >= 45)
        return tr("Room closes in 1 minute because nobody is playing.");
    return tr("Room closes in ") + juce::String(seconds) + tr(" seconds because nobody is playing.");
}

juce::String minutesSeconds(int seconds)
{
    // There is no hour field, so minutes grow past 59: 3725 gives 62 minutes and 5 seconds,
    // "62:05".
    const int s = juce::jmax(0, seconds);
    const int minutes = s / 60;
    return juce::String(minutes).paddedLeft('0', 2) + ":" + juce::String(s - minutes * 60).paddedLeft('0', 2);
}

juce::String msText(double ms)
{
    // nearbyint follows the current rounding mode; under the default one 2.5 gives "2 ms" and 3.5
    // gives "4 ms".
    return juce::String((long long) std::nearbyint(ms)) + " ms";
}

juce::String delayText(const VeyraModel::Link& link, const EngineText& tr)
{
    // Collecting the parts first puts the separator only between two that are present; spikes of
    // 0.9 ms are left out.
    juce::StringArray parts;
    if (link.slowPath && link.delayMs > 0)
        parts.add(tr("Delay ") + msText(link.delayMs));
    if (link.spikesMs >= 1)
        parts.add(tr("Spikes ") + msText(link.spikesMs));
    return parts.joinIntoString(" - ");
}

juce::String networkText(const VeyraModel::Link& link, const EngineText& tr)
{
    return tr("Network ") + msText(link.networkMs) + tr(", buffer ") + msText(link.bufferMs) +
           tr(", codec ") + msText(link.codecMs);
}

juce::String hiccupText(const VeyraModel::Link& link, const EngineText& tr)
{
    if (link.hiccups <= 0)
        return {};
    if (link.hiccups == 1)
        return tr("Smoothed 1 hiccup in the last minute");
    return tr("Smoothed ") + juce::String(link.hiccups) + tr(" hiccups in the last minute");
}

juce::String linkStateText(int state, const EngineText& tr)
{
    if (state == 0)
        return tr("Connecting...");
    if (state == 3)
        return tr("Couldn't connect");
    // Every state except 0 and 3 ends here, even 1 and 2, so callers must handle connected links
    // themselves, as roomStatusText does.
    return tr("No audio link yet");
}

juce::String roomStatusText(const VeyraModel::State& model, const EngineText& tr)
{
    const auto any = [&](int a, int b)
    {
        for (const auto& l : model.links)
            if (l.state == a || l.state == b)
                return true;
        return false;
    };
    juce::String link;
    // The best link decides: one connected or degraded link makes the room "Live" even if others
    // failed, and connecting outranks failed. A room without links gets the text of state 4.
    if (any(1, 2))
        link = tr("Live");
    else if (any(0, 0))
        link = linkStateText(0, tr);
    else if (any(3, 3))
        link = linkStateText(3, tr);
    else
        link = linkStateText(4, tr);

    const auto visibility = model.room["visibility"].toString();
    // A missing or unknown visibility reads as "Public".
    const juce::String shown = visibility == "private"   ? tr("Private")
                               : visibility == "friends" ? tr("Friends")
                                                         : tr("Public");
    const bool stays = model.room["kind"].toString() == "saved" || (bool) model.room["keep"];
    return link + " - " + shown + " - " + (stays ? tr("stays when empty") : tr("ends when empty"));
}

juce::String handleOf(const juce::var& person)
{
    const auto name = person["username"].toString();
    return name.isNotEmpty() ? "@" + name : juce::String();
}

juce::String request(const juce::String& type, const std::vector<std::pair<const char*, juce::var>>& pairs)
{
    auto* object = new juce::DynamicObject();
    // The var holds a counted reference to the new object and frees it on return, so nothing here
    // deletes it.
    juce::var value(object);
    object->setProperty("type", type);
    for (const auto& [name, v] : pairs)
        object->setProperty(name, v);
    return juce::JSON::toString(value, true);
}

} // namespace VeyraUi
