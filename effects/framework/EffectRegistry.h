#pragma once

#include "effects/framework/EffectTypes.h"
#include "effects/framework/HostedEffects.h"
#include "effects/framework/InsertEffect.h"

#include <memory>

/** An effect type's row of the table with the maker of its effect; null while the effect is not built. */
struct EffectType : EffectTypeInfo
{
    std::unique_ptr<InsertEffect> (*make)() = nullptr;
};

/** The effect registry: type id -> effect and display name.

    Type ids are what scenes, presets, the FX Chain and the insert menus store, so retired and reserved
    ids keep their rows and a new effect always takes a new id. Ids from 0x40000000 up are hosted
    plug-ins.
*/
namespace EffectRegistry
{
static constexpr int firstHostedTypeId = EffectTypeId::firstHosted;

/** The row of a type id; null for an id without one. Thread: any. */
const EffectType* find(int typeId) noexcept;

/** The first row whose menu name or other name is exactly the name; null for none. Thread: any. */
const EffectType* findNamed(const juce::String& name) noexcept;
} // namespace EffectRegistry

/** A new effect of the type with its defaults loaded, not yet prepared; empty for an unknown type, for
    one that only the catalogue or the FX Chain creates, and for a type whose effect is not available in
    this build. A hosted id is made by the given host alone. Shows no message. Thread: message. */
std::unique_ptr<InsertEffect> createEffect(int typeId, HostedEffects* hosted = nullptr);

/** The display name of a type id for menus and slot labels; "- Empty -" for ids without a name,
    "Plug-In" for a hosted id that the given host (if any) does not know. Thread: message. */
juce::String effectTypeName(int typeId, const HostedEffects* hosted = nullptr);
