/*
 * Serves bytes compiled into the program from two generated tables, one for the catalogue and one
 * for interface texts. A name has to match a table entry in full before the generated look-up is
 * asked for its bytes. Nothing here keeps state between calls: callers get pointers into the
 * constant tables or copies made from them.
 */
#include "app/Resources.h"

#include <TessaroResources.h>
#include <TessaroUiData.h>

#include <cstring>

namespace
{
// The comparison is case-sensitive and the first match wins; null is turned away first because
// strcmp cannot take it.
int indexOf(const char* const* list, int size, const char* name)
{
    if (name == nullptr || *name == 0)
        return -1;
    for (int i = 0; i < size; ++i)
        if (std::strcmp(list[i], name) == 0)
            return i;
    return -1;
}
} // namespace

const char* Resources::getNamed(const char* resourceName, int& size)
{
    size = 0;
    // The generated look-up goes by the name's hash alone, so the name is matched first.
    if (indexOf(TessaroResources::namedResourceList, TessaroResources::namedResourceListSize, resourceName) <
        0)
        return nullptr;
    return TessaroResources::getNamedResource(resourceName, size);
}

const char* Resources::fileNameOf(const char* resourceName)
{
    // Names and original file names are parallel arrays, so an index found in one serves the
    // other.
    const int i =
        indexOf(TessaroResources::namedResourceList, TessaroResources::namedResourceListSize, resourceName);
    return i < 0 ? nullptr : TessaroResources::originalFilenames[i];
}

std::span<const char* const> Resources::names()
{
    return {TessaroResources::namedResourceList, (size_t) TessaroResources::namedResourceListSize};
}

int Resources::count() noexcept
{
    return TessaroResources::namedResourceListSize;
}

// "2 Big-Knobs.png" leaves the loop as "2_BigKnobs_png" and returns as "_2_BigKnobs_png"; letters
// outside ASCII are dropped like punctuation.
juce::String Resources::nameForFile(const juce::String& fileName)
{
    juce::String name;
    for (auto p = fileName.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            name << juce::String::charToString(c);
        else if (c == ' ' || c == '.')
            name << "_";
    }
    if (name.isNotEmpty() && name[0] >= '0' && name[0] <= '9')
        name = "_" + name;
    return name;
}

juce::MemoryBlock Resources::data(const char* resourceName)
{
    int size = 0;
    const char* bytes = getNamed(resourceName, size);
    return bytes == nullptr ? juce::MemoryBlock() : juce::MemoryBlock(bytes, (size_t) size);
}

juce::String Resources::tableText(const char* fileName)
{
    const auto name = nameForFile(fileName);
    if (indexOf(TessaroUiData::namedResourceList, TessaroUiData::namedResourceListSize, name.toRawUTF8()) < 0)
        return {};
    int size = 0;
    const char* bytes = TessaroUiData::getNamedResource(name.toRawUTF8(), size);
    return bytes == nullptr ? juce::String() : juce::String::fromUTF8(bytes, size);
}
