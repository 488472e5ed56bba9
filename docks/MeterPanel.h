#pragma once

#include "docks/DockHeading.h"
#include "docks/SmallButton.h"
#include "meters/ui/MeterSuiteCompact.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SideDocks
{
/** A Meter Suite pinned to the right sidebar: a heading with a move and an unpin button over the
    compact Meter Suite view of that effect. It folds to its heading, which then shows the short-term
    loudness. Where it stands and whether it exists live only in the effect's own "Pin to sidebar" and
    "Sidebar panel" parameters, so they are saved with the effect; the sidebar keeps one panel per pinned
    suite and drops this one once its suite is unpinned or gone.
    Thread: message
*/
class MeterPanel : public juce::Component
{
public:
    /** A panel of `suite`, which it shows while the suite is listed in `suites`; `channelName` gives the
        name of the channel that holds the suite, or an empty text. */
    MeterPanel(const MeterSuiteRegistry& suites, MeterSuiteEffect* suite,
               std::function<juce::String(const InsertEffect*)> channelName);

    static constexpr int headingHeight = 22, minViewHeight = 41;

    std::function<void()> onLayoutChanged;
    bool folded = false;

    /** The suite while it lives, else null. */
    MeterSuiteEffect* getSuite() const { return compact.pinnedSuite(); }
    /** The suite the panel was made for, compared by address only. */
    const MeterSuiteEffect* shownSuite() const noexcept { return compact.suite; }
    /** True when the suite's "Sidebar panel" puts it under the Player; a gone suite counts as under the
        Sample Pads. */
    bool underPlayer() const;

    /** Title and loudness of the heading from the suite and its channel; repaints only on a change. */
    void updateHeading();
    void foldStep();
    void showMenu();
    /** Sets the suite's "Pin to sidebar" off; the sidebar drops the panel at its next tick. */
    void unpin();
    /** A menu choice: 1 under the Player, 2 under the Sample Pads, 3 fold or open, 4 unpin. */
    void menuResult(int result);

    Heading& getHeading() noexcept { return heading; }
    SmallButton& getMoveButton() noexcept { return moveButton; }
    SmallButton& getUnpinButton() noexcept { return unpinButton; }
    MeterSuiteCompact& getCompact() noexcept { return compact; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::function<juce::String(const InsertEffect*)> channelNameOf;
    Heading heading;
    SmallButton moveButton, unpinButton;
    MeterSuiteCompact compact;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterPanel)
};
} // namespace SideDocks
