#pragma once

#include "engine/EngineText.h"
#include "jamroom/client/VeyraModel.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** The small texts of the jam room shared by the panel, the event pump and the still-here card: the
    closing countdown, clocks, the link lines of one person, the room's status line, a person's handle
    and the one-line lobby requests. None keeps state; the words are told through the `tr` each is given.

    Thread: any (the translation is read-only once built)
*/
namespace VeyraUi
{
/** The warning that the room closes for lack of playing; empty for 0 seconds or less. */
juce::String closingText(int seconds, const EngineText& tr);
/** MM:SS, minutes padded to at least two digits; negative values count as 0. */
juce::String minutesSeconds(int seconds);
/** The value rounded (a half to the even neighbour) followed by " ms". */
juce::String msText(double ms);
/** The relay delay (slow path only) and the delay spikes, joined by " - ". */
juce::String delayText(const VeyraModel::Link& link, const EngineText& tr);
/** The latency breakdown: network, buffer and codec. */
juce::String networkText(const VeyraModel::Link& link, const EngineText& tr);
/** The hiccups smoothed over in the last minute; empty when none. */
juce::String hiccupText(const VeyraModel::Link& link, const EngineText& tr);
/** The word for a link that is not connected. */
juce::String linkStateText(int state, const EngineText& tr);
/** Link summary, visibility and lifetime of the current room. */
juce::String roomStatusText(const VeyraModel::State& model, const EngineText& tr);
/** "@" and the person's user name, or empty. */
juce::String handleOf(const juce::var& person);

/** A lobby request: a one-line JSON object, "type" first, the pairs after it in their order (a later
    pair of the same name overwrites the value in its first place). */
juce::String request(const juce::String& type, const std::vector<std::pair<const char*, juce::var>>& pairs);
} // namespace VeyraUi
