#include "effects/framework/EffectCatalogue.h"

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ReservedEffect.h"
#include "effects/framework/Retired.h"

#include <array>

namespace
{
using Kind = EffectCatalogueRow::Kind;

/** The catalogue in index order, as rows of the effect type table; every index has exactly one type.
    Rows are kept as numbers, not addresses: the sanitizer build cannot compare an address with null in a
    constant expression. */
constexpr auto rows = []
{
    std::array<int, EffectCatalogue::numKinds> rowOf{};
    rowOf.fill(-1);
    for (std::size_t row = 0; row < EffectTypes::size; ++row)
    {
        const int index = EffectTypes::table[row].catalogue.index;
        // A type with a negative index has no place in the catalogue and is passed over.
        if (index < 0)
            continue;
        // In this constant expression a throw stops the build. If two rows both gave index 5, the
        // second would find rowOf[5] already at 0 or above and end here.
        if (index >= EffectCatalogue::numKinds || rowOf[(size_t) index] >= 0)
            throw "a catalogue index outside 0..71 or given twice";
        rowOf[(size_t) index] = (int) row;
    }
    for (const int row : rowOf)
        if (row < 0)
            throw "a catalogue index without a type";
    return rowOf;
}();

const EffectTypeInfo& entry(int index) noexcept
{
    // The index must have passed validIndex: a negative one would turn into a huge size_t and read
    // far outside rows.
    return EffectTypes::table[(size_t) rows[(size_t) index]];
}

bool validIndex(int index) noexcept
{
    return index >= 0 && index < EffectCatalogue::numKinds;
}
} // namespace

namespace EffectCatalogue
{
int typeIdAt(int index) noexcept
{
    return validIndex(index) ? entry(index).typeId : 0;
}

bool isPlaceholder(int index) noexcept
{
    return validIndex(index) && entry(index).catalogue.kind == Kind::placeholder;
}

juce::String nameAt(int index)
{
    if (!validIndex(index))
        return {};
    const auto& type = entry(index);
    if (type.catalogue.name != nullptr)
        return type.catalogue.name;
    // Without a name in the row, a real kind takes its type's name and the others the row's
    // effectName.
    return type.catalogue.kind == Kind::real ? effectTypeName(type.typeId) : juce::String(type.effectName());
}
} // namespace EffectCatalogue

std::unique_ptr<InsertEffect> createCatalogueEffect(int index)
{
    if (!validIndex(index))
        return {};
    const auto& type = entry(index);
    switch (type.catalogue.kind)
    {
        case Kind::placeholder:
            return std::make_unique<ReservedEffect>(type.typeId, EffectCatalogue::nameAt(index),
                                                    type.catalogue.numParams, type.catalogue.keyIndex);
        case Kind::retired:
            return std::make_unique<Retired>();
        case Kind::real:
            break;
    }
    return createEffect(type.typeId);
}

std::unique_ptr<InsertEffect> createCatalogueLayout(int index)
{
    // Every real kind's effect is in this build, so a kind's layout is its effect's own.
    return createCatalogueEffect(index);
}

std::unique_ptr<InsertEffect> duplicateEffect(const InsertEffect& source, double sampleRate, int maxBlock)
{
    auto copy = createEffect(source.typeId());
    // A type that createEffect cannot make gives null, which the caller must expect.
    if (copy == nullptr)
        return copy;

    for (int i = 0; i < copy->numParams(); ++i)
        copy->setParam(i, source.getParam(i));

    for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
    {
        const int id = source.extraKeySources[i].load(std::memory_order_relaxed);
        // The same limits as EffectEdit::writeExtraKey: -5 is stored as -1 and 7000 as 6000.
        copy->extraKeySources[i].store(id < 0 ? -1 : juce::jmin(id, 6000), std::memory_order_relaxed);
    }

    for (int i = 0; i < source.extraStateSize(); ++i)
        copy->setExtraState(i, source.getExtraState(i));

    // Prepared last, once the values, key sources and extra state are all in place.
    copy->prepare(sampleRate, maxBlock);
    return copy;
}
