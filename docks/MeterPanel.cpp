/*
 * Shows one meter suite in the sidebar under a heading that folds it, with buttons to move or
 * unpin it. The place and the pin are parameters of the suite, written through EffectEdit, while
 * the fold state belongs to the panel. Heading clicks, menu choices and buttons end in foldStep(),
 * menuResult() or unpin(), and the owner hears of a fold or a move through onLayoutChanged. The
 * suite can go away while the panel lives, so the methods that use it fetch it again and check for
 * null.
 */
#include "docks/MeterPanel.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/MeterSuitePaint.h"

namespace SideDocks
{
namespace
{
void say(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive())
        A11y::announce(from, text, false);
}
} // namespace

MeterPanel::MeterPanel(const MeterSuiteRegistry& suites, MeterSuiteEffect* suite,
                       std::function<juce::String(const InsertEffect*)> channelName)
    : channelNameOf(std::move(channelName)), moveButton(juce::String(juce::CharPointer_UTF8("\xe2\x87\x85"))),
      unpinButton(juce::String::charToString((juce::juce_wchar) 0x00D7)), compact(suites)
{
    compact.suite = suite;
    // Room for the two 22 pixel buttons that resized() lays over the heading's right end.
    heading.rightReserve = 44;
    heading.setTooltip(
        Lang::tr("Click: fold or open. Right-click: put it under the Player or the Sample Pads, unpin."));
    heading.onClick = [this] { foldStep(); };
    heading.onMenu = [this] { showMenu(); };
    moveButton.setTooltip(Lang::tr("Put this meter under the Player or under the Sample Pads"));
    moveButton.setTitle(Lang::tr("Move the meter"));
    moveButton.onClick = [this] { showMenu(); };
    unpinButton.setTooltip(Lang::tr("Unpin this Meter Suite from the sidebar"));
    unpinButton.setTitle(Lang::tr("Unpin the meter"));
    unpinButton.onClick = [this] { unpin(); };
    // The heading goes in first, so the buttons added after it lie on top and get their own
    // clicks.
    for (auto* child : {static_cast<juce::Component*>(&heading), static_cast<juce::Component*>(&moveButton),
                        static_cast<juce::Component*>(&unpinButton), static_cast<juce::Component*>(&compact)})
        addAndMakeVisible(child);
    updateHeading();
}

// The parameter is a float used as a switch: menuResult() writes 1 for the Player and 0 for the
// Sample Pads, and 0.5 parts them. A gone suite counts as not under the Player.
bool MeterPanel::underPlayer() const
{
    auto* suite = getSuite();
    return suite != nullptr && suite->getParam(MeterSuite::sidebarPanel) > 0.5f;
}

void MeterPanel::updateHeading()
{
    auto* suite = getSuite();
    if (suite == nullptr)
        return; // a gone suite keeps the last texts until the sidebar drops the panel
    const auto channel = channelNameOf ? channelNameOf(suite) : juce::String();
    auto title = Lang::tr(folded ? "Show Meter Suite" : "Hide Meter Suite");
    if (channel.isNotEmpty())
        title << " - " << channel;
    // The loudness appears in the heading only while folded, when the meter view is hidden. A
    // relaxed load is enough, as this one number is only displayed and orders no other data.
    juce::String right;
    if (folded)
        right = MeterSuitePaint::dbText(suite->shortTermLufs.load(std::memory_order_relaxed)) + " LUFS";
    // Repeated calls with unchanged texts cost no repaint.
    if (title == heading.title && right == heading.rightText)
        return;
    heading.title = title;
    heading.rightText = right;
    heading.setTitle(title);
    heading.repaint();
}

void MeterPanel::foldStep()
{
    // Flipped first, because the description, the announcement and updateHeading() all read the
    // new state. The callback comes last, so the owner lays out a panel that is already up to
    // date.
    folded = !folded;
    heading.folded = folded;
    heading.setDescription(Lang::tr(folded ? "collapsed" : "expanded"));
    say(*this, Lang::tr("Meter Suite") + Lang::tr(folded ? " collapsed" : " expanded"));
    updateHeading();
    if (onLayoutChanged)
        onLayoutChanged();
}

void MeterPanel::showMenu()
{
    auto* suite = getSuite();
    if (suite == nullptr)
        return;
    const bool player = underPlayer();
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Pin under Media Player"), true, player);
    menu.addItem(2, Lang::tr("Pin under Sample Pads"), true, !player);
    menu.addSeparator();
    menu.addItem(3, Lang::tr(folded ? "Open" : "Fold"));
    menu.addItem(4, Lang::tr("Unpin"));
    // The menu returns at once and answers later, when the panel may be deleted; the safe pointer
    // then gives null and the choice is dropped.
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&moveButton)
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak = juce::Component::SafePointer<MeterPanel>(this)](int result)
                       {
                           if (auto* panel = weak.getComponent())
                               panel->menuResult(result);
                       });
}

// Takes the item ids set in showMenu(). A menu closed without a choice gives 0 and falls to the
// default.
void MeterPanel::menuResult(int result)
{
    auto* suite = getSuite();
    if (suite == nullptr)
        return;
    switch (result)
    {
        case 1:
        case 2:
            EffectEdit::write(*suite, MeterSuite::sidebarPanel, result == 1 ? 1.0f : 0.0f);
            say(*this,
                Lang::tr(result == 1 ? "Meter moved under the Player" : "Meter moved under the Sample Pads"));
            if (onLayoutChanged)
                onLayoutChanged();
            break;
        case 3:
            foldStep();
            break;
        case 4:
            unpin();
            break;
        default:
            break;
    }
}

void MeterPanel::unpin()
{
    auto* suite = getSuite();
    if (suite == nullptr)
        return;
    EffectEdit::write(*suite, MeterSuite::pinToSidebar, 0.0f);
    say(*this, Lang::tr("Meter Suite unpinned"));
}

void MeterPanel::paint(juce::Graphics& g)
{
    Theme::paintPanel(g, getLocalBounds(), 5.0f);
}

void MeterPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    auto row = juce::Rectangle<int>(0, 0, W, juce::jmin(H, headingHeight));
    heading.setBounds(row);
    // Each button is cut from the right of what remains: at width 200 unpin starts at 178 and move
    // at 156. The heading keeps the full row beneath them.
    unpinButton.setBounds(row.removeFromRight(juce::jmin(W, 22)));
    moveButton.setBounds(row.removeFromRight(juce::jmin(row.getWidth(), 22)));
    const int top = row.getHeight();
    compact.setBounds(4, top + 4, juce::jmax(W - 8, 0), juce::jmax(H - top - 8, 0));
    // An open panel that is too low also hides the view, rather than squeezing it below
    // minViewHeight.
    compact.setVisible(!folded && H - top >= minViewHeight);
}
} // namespace SideDocks
