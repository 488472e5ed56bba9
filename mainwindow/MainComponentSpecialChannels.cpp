// The channels the main window makes on demand (Sample Pad, Media) and the menu of the empty strip area.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"

#include <algorithm>

namespace
{
// Finds or makes the channel that carries the sample pads or the media player, brings it into
// view, and runs the menu of the empty strip area. Both ensure methods share one search that adds
// a channel only when no staying strip already serves the source, so repeated calls reuse a strip.
// They do nothing while applyingState is set. The menu and its result handler agree through the
// item ids below.
constexpr int addChannelItem = 1;
constexpr int pasteChannelItem = 6;

/** Whether the strip hears the source: as its input, an extra input or an extra captured source. */
bool listensTo(const ChannelStrip& strip, int sourceId, int extraCode)
{
    // The two lists are numbered differently: extra inputs are compared by source id, captured
    // sources by extra code, so a caller must pass the pair that belongs to one source.
    const auto& extras = strip.extraInputIds();
    const auto& apps = strip.extraAppSlots();
    return strip.inputId() == sourceId || std::find(extras.begin(), extras.end(), sourceId) != extras.end() ||
           std::find(apps.begin(), apps.end(), extraCode) != apps.end();
}
} // namespace

ChannelStrip* MainComponent::ensureSourceChannel(bool pads, bool& made)
{
    made = false;
    const int source = pads ? IoRouting::samplePadsId : IoRouting::mediaPlayerId;
    const int code = pads ? IoRouting::extraCodeSamplePads : IoRouting::extraCodeMediaPlayer;
    // A strip on its way out is skipped, since the caller would otherwise reveal a channel that is
    // about to go. The flag alone is enough for a match, so a channel made here is found again
    // even after its input was changed.
    for (auto& s : strips)
        if (!mixer.isLeaving(s.get()) &&
            ((pads ? (bool) s->padsChannel : (bool) s->mediaChannel) || listensTo(*s, source, code)))
            return s.get();

    auto* strip = addChannel(ChannelType::audio);
    if (pads)
        strip->padsChannel = true;
    else
        strip->mediaChannel = true;
    // The strip's own record is taken and only its input changed, so the rest is applied back as
    // it was.
    auto settings = strip->captureSettings();
    settings.inputId = source;
    strip->applySettings(settings);
    strip->setName(Lang::tr(pads ? "Sample Pad" : "Media"));
    strip->repaint();
    made = true;
    return strip;
}

void MainComponent::revealStrip(ChannelStrip& strip)
{
    mixer.deselectAll();
    strip.setSelected(true);
    // Only the horizontal position follows the strip; the vertical scroll stays where it is.
    stripViewport.setViewPosition(strip.getX(), stripViewport.getViewPositionY());
}

void MainComponent::ensurePadChannel()
{
    if (applyingState)
        return;
    bool made = false;
    if (auto* strip = ensureSourceChannel(true, made))
        revealStrip(*strip);
}

void MainComponent::ensureMediaChannel(bool reveal)
{
    if (applyingState)
        return;
    bool made = false;
    auto* strip = ensureSourceChannel(false, made);
    if (strip == nullptr)
        return;
    if (made && A11y::screenReaderActive())
        A11y::announce(Lang::tr("Media channel added"), false);
    if (reveal)
        revealStrip(*strip);
}

juce::PopupMenu MainComponent::emptyAreaMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Channel"));
    menu.addItem(pasteChannelItem, Lang::tr("Paste Channel"), mixer.channelClipboard().filled);
    menu.addItem(addChannelItem, Lang::tr("Add Channel"));
    return menu;
}

void MainComponent::showEmptyAreaMenu()
{
    const auto at = A11y::popupPoint().toInt();
    emptyAreaMenu().showMenuAsync(juce::PopupMenu::Options()
                                      .withTargetScreenArea({at.x, at.y, 1, 1})
                                      .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                                  [weak = juce::Component::SafePointer<MainComponent>(this)](int result)
                                  {
                                      // The menu answers later, and the window may have been
                                      // destroyed by then.
                                      if (auto* main = weak.getComponent())
                                          main->handleEmptyAreaMenuResult(result);
                                  });
}

void MainComponent::handleEmptyAreaMenuResult(int result)
{
    if (result == addChannelItem)
    {
        showNewTrackWizard();
        return;
    }
    // A dismissed menu gives 0 and ends here. The clipboard is checked again because it is read
    // now, not when the menu was built.
    if (result != pasteChannelItem || !mixer.channelClipboard().filled)
        return;
    mixer.deselectAll();
    // The clamp keeps the cast within 0 to 4: a stored type of 7 would become 4.
    const int type = juce::jlimit(0, 4, mixer.channelClipboard().type);
    addChannel((ChannelType) type)->pasteFromClipboard();
}
