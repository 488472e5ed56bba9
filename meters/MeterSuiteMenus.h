#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "effects/time-pitch-colour/MeterSuiteEffect.h"

/** The right-click menus of every Meter Suite view: spectrum style and speed, level-meter style, and
    which parts are shown. They write the suite's own parameters, so every view of it follows. Each
    opens asynchronously; a result for a suite that has gone meanwhile does nothing.
    Thread: message
*/
namespace MeterSuiteMenus
{
/** Each opens from the view `from`, whose window says what was chosen. */
void parts(MeterSuiteEffect& suite, juce::Component& from, std::function<void()> onChanged);
void spectrum(MeterSuiteEffect& suite, juce::Component& from, std::function<void()> onChanged);
void level(MeterSuiteEffect& suite, juce::Component& from, std::function<void()> onChanged);

/** The "Show" section: one ticked item per shown part, then "Hide All" and "Show All". */
void addPartItems(juce::PopupMenu& menu, MeterSuiteEffect& suite);
/** Applies a part item (ids 50..55) and announces it from `from` (nowhere for none); false for any other
    id. */
bool applyPartChoice(MeterSuiteEffect& suite, int id, const juce::Component* from = nullptr);

/** What the menus do with their results; exposed so that every path is reachable without a pointer.
    A suite deleted meanwhile reads as null here. */
using KeptSuite = juce::WeakReference<MeterSuiteEffect>;
void partsResult(const KeptSuite& suite, int id, const std::function<void()>& onChanged,
                 const juce::Component* from = nullptr);
void spectrumResult(const KeptSuite& suite, int id, const std::function<void()>& onChanged,
                    const juce::Component* from = nullptr);
void levelResult(const KeptSuite& suite, int id, const std::function<void()>& onChanged,
                 const juce::Component* from = nullptr);
} // namespace MeterSuiteMenus
