#pragma once

#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <type_traits>

/** Compile-time checks of a parameter table. A table that breaks a rule stops the build at the call of
    the `ParamTableFault` function that names the rule; the row is the argument of that call. */
namespace ParamTable
{
constexpr bool sameText(const char* a, const char* b) noexcept
{
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr bool isKeySource(const ParamInfo& p) noexcept
{
    return p.choices != nullptr && sameText(p.choices, "@key");
}

constexpr int choiceCount(const char* choices) noexcept
{
    int count = 1;
    for (; *choices != 0; ++choices)
        count += *choices == '|' ? 1 : 0;
    return count;
}

/** Index of the "@key" parameter, or -1. */
template <std::size_t N> constexpr int keySourceIndex(const ParamInfo (&table)[N]) noexcept
{
    for (int i = 0; i < (int) N; ++i)
        if (isKeySource(table[i]))
            return i;
    return -1;
}

constexpr bool knownUnit(const char* unit) noexcept
{
    for (const char* u :
         {"", "%", "dB", "ms", "Hz", ":1", "s", "deg", "x", "BPM", "st", "dBFS", "LUFS", "dBTP", "ct", "smp"})
        if (sameText(unit, u))
            return true;
    return false;
}

constexpr bool startsWith(const char* text, const char* prefix) noexcept
{
    for (; *prefix != 0; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

/** Upper case apart from the frequency units a heading may name ("HIGH SHELF 12 kHz"). */
constexpr bool upperCase(const char* text) noexcept
{
    while (*text != 0)
    {
        if (startsWith(text, "kHz"))
            text += 3;
        else if (startsWith(text, "Hz"))
            text += 2;
        else if (*text >= 'a' && *text <= 'z')
            return false;
        else
            ++text;
    }
    return true;
}
} // namespace ParamTable

/** Deliberately never defined: a table check that fails calls one of these, which is not a constant
    expression, so the compiler reports the rule by name. */
namespace ParamTableFault
{
void rowWithoutName(int row); // also a table shorter than its declared size
void rangeEmptyOrDefaultOutside(int row);
void stepNotZeroTenthOrOne(int row);
void decimalsNotZeroToTwo(int row);
void unitNotKnown(int row);
void groupEmptyOrNotUpperCase(int row);
void choicesNotMatchingRange(int row); // n names need min 0, max n - 1, step 1
void keySourceNotZeroTo6000(int row);
void secondKeySource(int row);
void enableParamOutsideTable(int row);
void nameTwice(int row);
void spareNotZero(int row);
} // namespace ParamTableFault

namespace ParamTable
{
template <std::size_t N> constexpr bool check(const ParamInfo (&table)[N])
{
    for (int i = 0; i < (int) N; ++i)
    {
        const auto& p = table[i];
        if (p.name == nullptr || *p.name == 0)
            ParamTableFault::rowWithoutName(i);
        if (!(p.min < p.max) || p.defaultValue < p.min || p.defaultValue > p.max)
            ParamTableFault::rangeEmptyOrDefaultOutside(i);
        if (p.step != 0.0f && p.step != 0.1f && p.step != 1.0f)
            ParamTableFault::stepNotZeroTenthOrOne(i);
        if (p.decimals < 0 || p.decimals > 2)
            ParamTableFault::decimalsNotZeroToTwo(i);
        if (p.unit == nullptr || !knownUnit(p.unit))
            ParamTableFault::unitNotKnown(i);
        if (p.group == nullptr || *p.group == 0 || !upperCase(p.group))
            ParamTableFault::groupEmptyOrNotUpperCase(i);
        if (p.spare != 0.0f)
            ParamTableFault::spareNotZero(i);
        if (isKeySource(p))
        {
            if (p.min != 0.0f || p.max != 6000.0f || p.step != 1.0f)
                ParamTableFault::keySourceNotZeroTo6000(i);
            if (keySourceIndex(table) != i)
                ParamTableFault::secondKeySource(i);
        }
        else if (p.choices != nullptr &&
                 (p.min != 0.0f || p.max != (float) (choiceCount(p.choices) - 1) || p.step != 1.0f))
            ParamTableFault::choicesNotMatchingRange(i);
        if (p.enableParam < -1 || p.enableParam >= (int) N || p.enableParam == i)
            ParamTableFault::enableParamOutsideTable(i);
        for (int j = 0; j < i; ++j)
            if (sameText(table[j].name, p.name))
                ParamTableFault::nameTwice(i);
    }
    return true;
}
} // namespace ParamTable

/** The base of a built-in effect: everything but its signal processing comes from two static members
    of the effect class,

        static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::gate);
        static constexpr ParamInfo paramTable[paramCount] = {{.name = "Threshold", ...}, ...};

    (the identity read from the effect type table, the one place of a type's id and names), from which
    this base answers `typeId`, `name`, `numParams`, `paramInfo` and `keySourceParamIndex`
    (the "@key" row), and loads the defaults once, at construction. The table is checked when the effect
    is compiled. The effect writes `prepare`, `reset` and one kernel: `process`, or `processWithKey` when
    its table has a "@key" row (the base then routes `process` to it without a key).

    An effect that editors and panels know by an interface of its own (one that derives from
    `InsertEffect` and publishes readings) names that interface as the second argument.
*/
template <typename Effect, typename Interface = InsertEffect> class BuiltInEffect : public Interface
{
public:
    int typeId() const final { return Effect::identity.typeId; }
    juce::String name() const final { return Effect::identity.name; }
    int numParams() const final { return (int) std::size(Effect::paramTable); }
    const ParamInfo& paramInfo(int index) const final { return Effect::paramTable[index]; }
    int keySourceParamIndex() const final
    {
        // Asked by the engine for every insert in every block: the table's scan runs at compile time.
        static constexpr int index = ParamTable::keySourceIndex(Effect::paramTable);
        return index;
    }

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override
    {
        this->processWithKey(left, right, nullptr, nullptr, numSamples);
    }

protected:
    BuiltInEffect()
    {
        static_assert(std::is_base_of_v<BuiltInEffect, Effect>,
                      "an effect derives from BuiltInEffect<itself>");
        static_assert(std::is_base_of_v<InsertEffect, Interface>, "an effect interface is an InsertEffect");
        static_assert(Effect::identity.typeId > 0 && Effect::identity.typeId < EffectTypeId::firstHosted,
                      "a built-in type id lies between 1 and the hosted range");
        static_assert(*Effect::identity.name != 0, "a built-in effect has a name");
        static_assert(std::size(Effect::paramTable) <= (std::size_t) InsertEffect::maxParams,
                      "at most 1500 parameters");
        static_assert(ParamTable::check(Effect::paramTable));

        using KeyedKernel = void (Effect::*)(float*, float*, const float*, const float*, int);
        // Written by the effect or by the family base it stands on (a drive stage runs the effect's kernel
        // for it), rather than this class's route to processWithKey.
        constexpr bool ownProcess =
            !std::is_same_v<decltype(&Effect::process), void (BuiltInEffect::*)(float*, float*, int)>;
        constexpr bool ownKeyed = std::is_same_v<decltype(&Effect::processWithKey), KeyedKernel>;
        if constexpr (ParamTable::keySourceIndex(Effect::paramTable) >= 0)
            static_assert(ownKeyed && !ownProcess,
                          "an effect with a \"@key\" parameter implements processWithKey (and not process)");
        else
            static_assert(
                ownProcess && !ownKeyed,
                "an effect without a \"@key\" parameter implements process (and not processWithKey)");

        this->loadDefaults();
        this->ownBytes = sizeof(Effect);
    }
};

/** A new effect of the class with its defaults loaded, as the factories hand it out. Thread: message. */
template <typename Effect> std::unique_ptr<InsertEffect> makeEffect()
{
    return std::make_unique<Effect>();
}
