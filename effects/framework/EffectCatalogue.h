#pragma once

#include "effects/framework/InsertEffect.h"

#include <memory>

/** The fixed, ordered list of 72 effect kinds that the FX Chain and the Channel Strip effect hold, read
    from the catalogue rows of the effect type table (EffectTypes).

    A kind's position (0..71) is what the FX Chain stores (as index + 1), and its parameter layout is
    mirrored in the chain's table, so every position keeps its type id and parameter count for good:
    kinds that are not offered keep their place with a `ReservedEffect`, the retired one with `Retired`.
*/
namespace EffectCatalogue
{
static constexpr int numKinds = 72;

/** Type id of the kind at a catalogue index; 0 outside 0..71. */
int typeIdAt(int index) noexcept;

/** True for the kinds that only keep their place (not offered); false outside 0..71. */
bool isPlaceholder(int index) noexcept;

/** The kind's catalogue name (the FX Chain's Bypass names and editor); empty outside 0..71. */
juce::String nameAt(int index);
} // namespace EffectCatalogue

/** A new effect of the kind at the index with its defaults loaded: placeholders and the retired kind
    always, real kinds once their effect is available (empty before). Empty outside 0..71.
    Thread: message. */
std::unique_ptr<InsertEffect> createCatalogueEffect(int index);

/** The kind's effect, for reading the kind's parameter layout only (the FX Chain's shared table). Empty
    outside 0..71. Thread: message. */
std::unique_ptr<InsertEffect> createCatalogueLayout(int index);

/** An independent, prepared copy of the effect with the same values, extra key sources and hidden
    state (not its preset name or hooks); empty when the type cannot be created. Thread: message. */
std::unique_ptr<InsertEffect> duplicateEffect(const InsertEffect& source, double sampleRate, int maxBlock);
