#pragma once

#include "effects/framework/InsertEffect.h"

#include <memory>

/** The effect registry: type id -> effect and display name.

    Type ids are what scenes, presets, the FX Chain and the insert menus store, so retired and reserved
    ids keep their rows and a new effect always takes a new id. Ids from 0x40000000 up are hosted
    plug-ins.
*/
namespace EffectRegistry
{
static constexpr int firstHostedTypeId = 0x40000000;
} // namespace EffectRegistry

/** A new effect of the type with its defaults loaded, not yet prepared; empty for an unknown type, for
    one that only the catalogue or the FX Chain creates, and for a type whose effect is not available in
    this build. Shows no message. Thread: message. */
std::unique_ptr<InsertEffect> createEffect(int typeId);

/** The display name of a type id for menus and slot labels; "- Empty -" for ids without a name,
    "Plug-In" for a hosted id whose plug-in is not known. Thread: message. */
juce::String effectTypeName(int typeId);
