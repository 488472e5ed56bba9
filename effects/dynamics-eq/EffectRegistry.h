#pragma once

#include "effects/dynamics-eq/EffectTypes.h"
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

/** How hosted plug-ins are made and named: the plug-in host of the user-interface layer installs both
    when it is first used; until then a hosted id makes nothing and is called "Plug-In". */
struct HostedPlugins
{
    std::unique_ptr<InsertEffect> (*make)(int typeId) = nullptr;
    juce::String (*name)(int typeId) = nullptr;
};
/** Thread: message. */
HostedPlugins& hostedPlugins() noexcept;
} // namespace EffectRegistry

/** A new effect of the type with its defaults loaded, not yet prepared; empty for an unknown type, for
    one that only the catalogue or the FX Chain creates, and for a type whose effect is not available in
    this build. Shows no message. Thread: message. */
std::unique_ptr<InsertEffect> createEffect(int typeId);

/** The display name of a type id for menus and slot labels; "- Empty -" for ids without a name,
    "Plug-In" for a hosted id whose plug-in is not known. Thread: message. */
juce::String effectTypeName(int typeId);
