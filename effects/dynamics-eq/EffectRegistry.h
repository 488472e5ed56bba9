#pragma once

#include "effects/framework/InsertEffect.h"

#include <memory>

/** What the system knows of one effect type: its names, its maker once the effect is built, and how
    menus and the generic editor present it. One row per type id; a new effect fills in its row. */
struct EffectType
{
    int typeId = 0;
    /** The name menus and slot labels show; null for an id they show as empty. */
    const char* menuName = nullptr;
    /** A further name the type is known by (its own name where menus list none, an older name). */
    const char* otherName = nullptr;
    /** Makes the effect with its defaults loaded; null while the effect is not built. */
    std::unique_ptr<InsertEffect> (*make)() = nullptr;
    /** "Dynamics", "Equaliser", "Time and space", "Modulation", "Pitch" or "Colour"; null: utility. */
    const char* category = nullptr;
    /** The effect menu's section where it is not the category's ("Cleanup", "Metering" ...). */
    const char* menuGroup = nullptr;
    /** Choice parameters the generic editor shows as text pills, names separated by "|". */
    const char* textPills = nullptr;
    /** The choice parameter shown as picture pills (pictures of decay shapes). */
    const char* picturePills = nullptr;
    /** The section title the generic editor draws highlighted. */
    const char* highlightedSection = nullptr;
};

/** The effect registry: type id -> effect and display name.

    Type ids are what scenes, presets, the FX Chain and the insert menus store, so retired and reserved
    ids keep their rows and a new effect always takes a new id. Ids from 0x40000000 up are hosted
    plug-ins.
*/
namespace EffectRegistry
{
static constexpr int firstHostedTypeId = 0x40000000;

/** The row of a type id; null for an id without one. Thread: any. */
const EffectType* find(int typeId) noexcept;

/** The first row whose menu name or other name is exactly the name; null for none. Thread: any. */
const EffectType* findNamed(const juce::String& name) noexcept;
} // namespace EffectRegistry

/** A new effect of the type with its defaults loaded, not yet prepared; empty for an unknown type, for
    one that only the catalogue or the FX Chain creates, and for a type whose effect is not available in
    this build. Shows no message. Thread: message. */
std::unique_ptr<InsertEffect> createEffect(int typeId);

/** The display name of a type id for menus and slot labels; "- Empty -" for ids without a name,
    "Plug-In" for a hosted id whose plug-in is not known. Thread: message. */
juce::String effectTypeName(int typeId);
