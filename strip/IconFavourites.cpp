/*
 * Stores ordered lists of icon numbers as text values in one properties file. Each change loads a
 * list, edits that copy and hands the whole list back to be saved at once, and the result of the
 * save travels up to the caller.
 */
#include "strip/IconFavourites.h"

#include "app/AppPaths.h"
#include "app/ChannelIcons.h"
#include "engine/OutsideXml.h"

#include <algorithm>

namespace
{
constexpr int maxRecent = 8;

// The ids 3 and 17 become "i:3,i:17", the form loadIds() takes apart again.
juce::String idsText(const std::vector<int>& ids)
{
    juce::StringArray items;
    for (int id : ids)
        items.add("i:" + juce::String(id));
    return items.joinIntoString(",");
}
} // namespace

// prepared() is evaluated as an argument, so it has run on the location before the PropertiesFile
// is constructed.
IconFavourites::IconFavourites(const juce::File& location) : file(prepared(location), options()) {}

IconFavourites::~IconFavourites()
{
    // Every change was saved at once, and a write that failed was reported: the file must not try again.
    file.setNeedsToBeSaved(false);
}

juce::PropertiesFile::Options IconFavourites::options()
{
    auto result = AppPaths::editionSettingsOptions();
    result.applicationName = "IconPicker";
    return result;
}

juce::File IconFavourites::defaultLocation()
{
    return AppPaths::settingsFileFor(options());
}

juce::File IconFavourites::prepared(const juce::File& location)
{
    OutsideXml::prepareForFramework(location);
    return location;
}

std::vector<int> IconFavourites::loadIds(const juce::String& key) const
{
    std::vector<int> ids;
    for (const auto& item : juce::StringArray::fromTokens(file.getValue(key), ",", {}))
    {
        if (!item.startsWith("i:"))
            continue;
        // Numbers outside the catalogue and repeats are dropped; the first occurrence keeps its
        // place.
        const int id = item.substring(2).getIntValue();
        if (id >= ChannelIcons::firstIcon && id <= ChannelIcons::lastIcon &&
            std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

bool IconFavourites::saveIds(const juce::String& key, const std::vector<int>& ids)
{
    // The value changes in memory first, so after a failed save loadIds() still returns the new
    // list.
    file.setValue(key, idsText(ids));
    return file.saveIfNeeded();
}

bool IconFavourites::isFavourite(int id) const
{
    const auto ids = loadIds(favouritesKey);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IconFavourites::pushRecent(int id)
{
    auto ids = loadIds(recentKey);
    // Erasing first keeps the id unique: a known icon just moves, while a ninth one pushes out the
    // last.
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    ids.insert(ids.begin(), id);
    if (ids.size() > (size_t) maxRecent)
        ids.resize((size_t) maxRecent);
    return saveIds(recentKey, ids);
}

bool IconFavourites::toggleFavourite(int id)
{
    auto ids = loadIds(favouritesKey);
    if (auto it = std::find(ids.begin(), ids.end(), id); it != ids.end())
        ids.erase(it);
    else
        ids.push_back(id);
    return saveIds(favouritesKey, ids);
}
