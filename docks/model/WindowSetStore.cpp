// The window-set list in the settings file: read, written whole, and its elements found, saved, renamed
// and deleted by position and name.
#include "docks/model/WindowSetStore.h"

#include "engine/OutsideJson.h"

#include <cmath>

namespace
{
// The name is set before the record, and the JSON text lists properties in the order they were
// added, so a stored element reads name first. The returned var shares ownership of the new
// object, so nobody has to delete it.
juce::var element(const juce::String& name, const juce::var& record)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("name", name);
    object->setProperty("set", record);
    return juce::var(object);
}
} // namespace

// A missing key and a blank text both count as nothing to keep. What comes back is the raw text,
// untrimmed, so `store` can put it aside exactly as it stood.
juce::String WindowSetStore::unreadableText() const
{
    if (settings == nullptr || !settings->containsKey(listKey))
        return {};
    const auto text = settings->getValue(listKey);
    if (text.trim().isEmpty() || OutsideJson::parse(text).isArray())
        return {};
    return text;
}

// Each call parses the settings text afresh, so changes to the returned array reach the file only
// through `store`.
juce::Array<juce::var> WindowSetStore::load() const
{
    if (settings == nullptr)
        return {};
    const auto parsed = OutsideJson::parse(settings->getValue(listKey, "[]"));
    if (const auto* list = parsed.getArray())
        return *list;
    return {};
}

juce::String WindowSetStore::problem() const
{
    if (settings == nullptr || !settings->containsKey(listKey))
        return {};
    const auto text = settings->getValue(listKey);
    if (text.trim().isEmpty())
        return {};
    juce::var parsed;
    const auto result = OutsideJson::parse(text, parsed);
    // The parsed value decides, not the result: a parse that reports no failure can still give
    // something other than an array, and that case gets its own wording below.
    if (parsed.isArray())
        return {};
    const auto why = result.failed() ? result.getErrorMessage() : juce::String("the text holds no list");
    return "The stored window sets cannot be read (" + why +
           "); they are kept as they are and set aside "
           "under \"" +
           keptKey + "\" when a set is next saved.";
}

void WindowSetStore::store(const juce::Array<juce::var>& sets)
{
    if (settings == nullptr)
        return;
    // This has to come before the list key is written, because `unreadableText` reads that same
    // key and the broken text would already be gone.
    if (const auto broken = unreadableText(); broken.isNotEmpty())
    {
        // A key already holding another unreadable text keeps it; the next free one takes this.
        juce::String key = keptKey;
        // If "windowSetsUnreadable" holds some other text, "windowSetsUnreadable2" is tried, then
        // 3 and so on. A key that already holds this very text also ends the search, so the same
        // text is not kept twice.
        for (int n = 2; settings->containsKey(key) && settings->getValue(key) != broken; ++n)
            key = keptKey + juce::String(n);
        settings->setValue(key, broken);
    }
    settings->setValue(listKey, juce::JSON::toString(juce::var(sets), true, 15));
    settings->saveIfNeeded();
}

juce::String WindowSetStore::nameOf(const juce::Array<juce::var>& sets, int index)
{
    // An element that is not an object gives a void var for "name", whose text is empty, so such
    // elements need no check of their own here.
    return index >= 0 && index < sets.size() ? sets[index]["name"].toString() : juce::String();
}

juce::var WindowSetStore::recordOf(const juce::Array<juce::var>& sets, int index)
{
    return index >= 0 && index < sets.size() ? sets[index]["set"] : juce::var();
}

// The loop runs on after a hit so that the last duplicate wins: for "Live", "Studio", "live", the
// name "LIVE" gives 2. An empty name would match nameless elements; `save` turns it away first.
int WindowSetStore::lastNamed(const juce::Array<juce::var>& sets, const juce::String& name)
{
    int match = -1;
    for (int i = 0; i < sets.size(); ++i)
        if (nameOf(sets, i).equalsIgnoreCase(name))
            match = i;
    return match;
}

int WindowSetStore::save(const juce::String& rawName, const juce::var& record)
{
    const auto name = rawName.trim();
    if (name.isEmpty() || settings == nullptr)
        return -1;
    auto sets = load();
    int index = lastNamed(sets, name);
    if (index < 0)
    {
        index = sets.size();
        sets.add(element(name, record));
    }
    else
    {
        // The old element is replaced by a new one that holds just the name and the record, which
        // is how the new letter case gets in.
        sets.set(index, element(name, record));
    }
    store(sets);
    return index;
}

// The position comes from a list the caller read earlier, so the expected name, compared with its
// letter case, confirms that the same set is still there. Without settings the list is empty and
// every position fails the range check. The object check is what allows `getDynamicObject` to be
// dereferenced further down.
bool WindowSetStore::rename(int index, const juce::String& expectedName, const juce::String& rawName)
{
    const auto name = rawName.trim();
    auto sets = load();
    if (name.isEmpty() || index < 0 || index >= sets.size() || !sets[index].isObject() ||
        nameOf(sets, index) != expectedName)
        return false;
    // The set's own position is skipped, so changing only the letter case, "live" to "Live", is
    // allowed.
    for (int i = 0; i < sets.size(); ++i)
        if (i != index && nameOf(sets, i).equalsIgnoreCase(name))
            return false;
    // The name comes first again, with every other property of the element kept behind it.
    auto* renamed = new juce::DynamicObject();
    renamed->setProperty("name", name);
    // The old object is read while the array still holds it; putting the new one into the array
    // before this loop could free the properties being walked.
    for (const auto& property : sets[index].getDynamicObject()->getProperties())
        if (property.name.toString() != "name")
            renamed->setProperty(property.name, property.value);
    sets.set(index, juce::var(renamed));
    store(sets);
    return true;
}

// Unlike `rename`, this also accepts an element that is no object, when the expected name is
// empty. The sets behind the deleted one move up a place, so positions held by a caller are out of
// date afterwards.
bool WindowSetStore::remove(int index, const juce::String& expectedName)
{
    auto sets = load();
    if (index < 0 || index >= sets.size() || nameOf(sets, index) != expectedName)
        return false;
    sets.remove(index);
    store(sets);
    return true;
}

// Reading rules ------------------------------------------------------------------------------------------

double WindowSetValues::leadingNumber(const juce::var& value)
{
    // Text after the number is ignored, so "120 %" gives 120. A boolean's text is "1" or "0", so
    // it reads as a number too.
    return value.toString().trim().getDoubleValue();
}

int WindowSetValues::leadingDigits(const juce::var& value)
{
    // A sign or a point ends the digits: "12px" gives 12, "3.9" gives 3 and "-5" gives 0.
    return value.toString().trim().initialSectionContainingOnly("0123456789").getIntValue();
}

int WindowSetValues::roundEven(double value) noexcept
{
    // `nearbyint` follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    return (int) std::nearbyint(value);
}

double WindowSetValues::Reader::number(const juce::String& key, double fallback) const
{
    // The fallback is for a missing key alone; a key whose text begins with no number gives 0.
    return ui.hasProperty(key) ? leadingNumber(ui[juce::Identifier(key)]) : fallback;
}

int WindowSetValues::Reader::whole(const juce::String& key, int fallback) const
{
    // `flag` builds on this rounding, so a stored 0.5 becomes 0 and reads as false, while 0.6
    // becomes 1 and reads as true.
    return ui.hasProperty(key) ? roundEven(leadingNumber(ui[juce::Identifier(key)])) : fallback;
}
