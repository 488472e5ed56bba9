/*
 * Builds the parameter names first and then the records that point into them, so the placeholder's
 * table is complete before defaults load.
 */
#include "effects/framework/ReservedEffect.h"

ReservedEffect::ReservedEffect(int typeId, const juce::String& name, int numParameters, int keyIndex,
                               int toolbarIndex)
    : storedTypeId(typeId), storedName(name), storedKeyIndex(keyIndex)
{
    const int count = juce::jlimit(0, maxParams, numParameters);
    paramNames.reserve((size_t) count);
    // Numbering counts the toolbar slot: three parameters with toolbarIndex 1 give "Reserved 1",
    // "Toolbar", "Reserved 3".
    for (int i = 0; i < count; ++i)
        paramNames.push_back(i == toolbarIndex ? juce::String("Toolbar") : "Reserved " + juce::String(i + 1));
    // The records point into paramNames, which no longer grows.
    paramTable.reserve((size_t) count);
    for (const auto& n : paramNames)
        paramTable.push_back({.name = n.toRawUTF8(), .group = "RESERVED"});
    loadDefaults();
}
