#pragma once

#include "remotehelp/HelpActions.h"

namespace VeyraHelp
{
/** What a window says when a remote-help session has ended: a title, one or two sentences and, where it
    helps, the label of one action (empty when none). Shown in English in both interface languages. */
struct EndNotice
{
    juce::String title;
    juce::String body;
    juce::String actionLabel;
};

/** The customer's notice for an ended session, from its end reason and reason texts alone. */
EndNotice customerEndNotice(const Status& status);
/** The helper's notice for an ended session. */
EndNotice helperEndNotice(const Status& status);
} // namespace VeyraHelp
