#include "app/VellHelp.h"

#include "app/Lang.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const std::unordered_map<std::string, const VellHelp::Row*>& lookup()
{
    static const std::vector<VellHelp::Row> rows(VellHelp::table().begin(), VellHelp::table().end());
    static const auto map = []
    {
        std::unordered_map<std::string, const VellHelp::Row*> m;
        m.reserve(rows.size());
        for (const auto& row : rows)
            m[row.key] = &row;
        return m;
    }();
    return map;
}

std::uint64_t nextSerial()
{
    static std::uint64_t last = 0;
    return ++last;
}
} // namespace

juce::String VellHelp::text(const char* key)
{
    if (key == nullptr)
        return {};

    const auto& map = lookup();
    const auto found = map.find(key);
    if (found == map.end())
        return juce::String::fromUTF8(key);

    const char* chosen = Lang::uiLanguage == 1 ? found->second->indonesian : found->second->english;
    return winKeyNames(chosen != nullptr ? juce::String::fromUTF8(chosen) : juce::String());
}

juce::String VellHelp::winKeyNames(const juce::String& text)
{
    return text.replace("Option+Cmd", "Ctrl+Alt")
        .replace("Shift+Cmd", "Ctrl+Shift")
        .replace("Cmd", "Ctrl")
        .replace("Option", "Alt");
}

VellHelp::Listener::Listener() : serial(nextSerial())
{
    listeners().insert(this);
}

VellHelp::Listener::Listener(const Listener&) : serial(nextSerial())
{
    listeners().insert(this);
}

VellHelp::Listener::~Listener()
{
    listeners().erase(this);
}

std::set<VellHelp::Listener*>& VellHelp::listeners()
{
    // One for the process, as the user-interface language the listeners follow is.
    static std::set<Listener*> live;
    return live;
}

void VellHelp::notifyAll()
{
    // A listener may destroy or create others; a new one can take a destroyed one's address, so the
    // serial decides whether the pointer still means the listener that was registered at the start.
    std::vector<std::pair<Listener*, std::uint64_t>> snapshot;
    snapshot.reserve(listeners().size());
    for (auto* listener : listeners())
        snapshot.emplace_back(listener, listener->serial);

    for (const auto& [listener, serial] : snapshot)
        if (listeners().count(listener) != 0 && listener->serial == serial)
            listener->applyHelpTexts();
}

juce::String Help::format(const char* key, const juce::String& v, const juce::String& c)
{
    return VellHelp::text(key).replace("{v}", v).replace("{c}", c);
}
