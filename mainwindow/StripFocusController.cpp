/*
 * Keeps track of the strip that keyboard stepping starts from, moves or extends the selection,
 * widens the last selected strip while focused zoom is on, and glides the viewport to a strip.
 * Commands arrive by id in `runViewCommand`, which passes them to the methods that do the work.
 * Selection changes come back from the model as listener calls and, with zoom on, lead through an
 * async update to `applyFocusedZoom`, which sets the widths, lays out and then scrolls. The
 * focused strip and the glide's target are looked up at each use and may be null by then.
 */
#include "mainwindow/StripFocusController.h"

#include "app/A11y.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "docks/FindChannelUi.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <algorithm>
#include <cmath>

namespace
{
void announceIfReading(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive())
        A11y::announce(from, text, false);
}
} // namespace

StripFocusController::StripFocusController(MixerStrips& m, SettingsFile& settingsFile,
                                           juce::Component& content)
    : mixer(m), settings(settingsFile), windowContent(content), scrollAnim(m.stripViewport())
{
    mixer.model().addListener(this);
}

StripFocusController::~StripFocusController()
{
    mixer.model().removeListener(this);
}

void StripFocusController::loadSettings()
{
    // Zero stands for no chosen width, and `derivedFocusWidth` then supplies one. A stored 900
    // loads as 400 and a stored 50 as 100.
    focusZoomWidth = 0;
    if (auto* s = settings.get())
        if (const int stored = s->getIntValue("focusZoomWidth", 0); stored > 0)
            focusZoomWidth = juce::jlimit(100, 400, stored);
}

void StripFocusController::storeFocusZoomWidth()
{
    // Without a settings object the new width still applies, but only for as long as this
    // controller lives.
    if (auto* s = settings.get())
    {
        s->setValue("focusZoomWidth", focusZoomWidth);
        s->saveIfNeeded();
    }
}

// Gives the list's size, not -1, for a strip that isn't in the list, so callers test against the
// size. The pointer is only compared, never followed.
int StripFocusController::indexOf(const ChannelStrip* strip)
{
    const auto& strips = mixer.ownedStrips();
    return (int) (std::find_if(strips.begin(), strips.end(),
                               [strip](const auto& o) { return o.get() == strip; }) -
                  strips.begin());
}

void StripFocusController::handleAsyncUpdate()
{
    applyFocusedZoom(true);
}

void StripFocusController::mixerSelectionChanged()
{
    // Deferred, because one operation may deselect everything and then select again. Triggers that
    // arrive before the message loop runs merge into one callback, which sees the final selection.
    if (focusZoomOn)
        triggerAsyncUpdate();
}

// Find channel ---------------------------------------------------------------------------------------------

void StripFocusController::showFindChannel()
{
    std::vector<ChannelStrip*> listed;
    // A strip hidden in the view can still be found. One that is invisible while `hiddenInView` is
    // unset is left out.
    for (auto& strip : mixer.ownedStrips())
        if (strip->isVisible() || strip->hiddenInView)
            listed.push_back(strip.get());
    if (listed.empty())
        return;
    auto panel = std::make_unique<FindChannelUi::Panel>(
        std::move(listed),
        [weak = juce::WeakReference<StripFocusController>(this)](ChannelStrip* strip)
        {
            // The panel's callback can run after the controller has gone, hence the weak
            // reference.
            if (auto* c = weak.get())
                c->pickFoundChannel(strip);
        });
    panel->installFieldKeys();
    const auto& window = windowContent;
    const auto screen = window.getScreenPosition();
    const int w = window.getWidth(), h = window.getHeight();
    // A 2 by 2 point, centred across the window and a quarter of its height above the middle: in a
    // window of 1000 by 800 it starts 499 across and 199 down.
    const juce::Rectangle<int> target(screen.x + (w - 2) / 2, screen.y + (h - 2) / 2 - h / 4, 2, 2);
    GlassPopup::launch(std::move(panel), target, &windowContent);
}

void StripFocusController::pickFoundChannel(ChannelStrip* strip)
{
    // The strip may have left the mixer while the panel was open, so it is looked up before it is
    // touched.
    if (strip == nullptr || indexOf(strip) >= (int) mixer.ownedStrips().size())
        return;
    // A hidden strip is shown and laid out before the glide starts, since the glide aims at the
    // strip's position.
    if (strip->hiddenInView || !strip->isVisible())
    {
        strip->hiddenInView = false;
        strip->setVisible(true);
        mixer.layOutKeepingView();
    }
    mixer.model().deselectAll();
    strip->setSelected(true);
    mixer.selectionAnchor() = strip;
    focusedStrip = strip;
    scrollAnim.start(strip);
    announceIfReading(windowContent, strip->getName() + Lang::tr(", selected"));
}

// Stepping the selection -----------------------------------------------------------------------------------

void StripFocusController::selectAdjacentChannel(int direction, bool extend)
{
    const auto& strips = mixer.ownedStrips();
    const int n = (int) strips.size();
    if (n == 0)
        return;
    direction = direction < 0 ? -1 : 1;
    int start = -1;
    if (auto* focused = focusedStrip.getComponent(); focused != nullptr && focused->isSelected())
        start = indexOf(focused);
    // Falls back to the last selected strip when the focused one has gone or is no longer
    // selected.
    if ((start < 0 || start >= n) && !mixer.selectedStrips().empty())
        start = indexOf(mixer.selectedStrips().back());
    // With nothing to start from, the walk begins just outside the list: -1 going forward leads to
    // index 0, and n going back leads to n - 1.
    if (start < 0 || start >= n)
        start = direction > 0 ? -1 : n;

    int t = juce::jlimit(0, n - 1, start + direction);
    // Steps over hidden strips but stops at either end without looking further. With five strips,
    // going forward from 1 with 2 hidden lands on 3; with 2, 3 and 4 hidden it stops at 4, and the
    // check below leaves the selection alone.
    while (t > 0 && t < n - 1 && !strips[(size_t) t]->isVisible())
        t += direction;
    auto* target = strips[(size_t) t].get();
    if (!target->isVisible())
        return;

    auto& anchor = mixer.selectionAnchor();
    if (!extend)
    {
        mixer.model().deselectAll();
        target->setSelected(true);
        anchor = target;
    }
    else
    {
        // The anchor's channel, held without a strip or not, unless it is no longer in the mixer or its
        // strip is not one the walk steps over.
        auto& model = mixer.model();
        auto from = model.selectionAnchor();
        auto* fromStrip = anchor.getComponent();
        if (!from.has_value() || (fromStrip != nullptr && indexOf(fromStrip) >= n))
        {
            // Clamped because `start` may still be -1 or n here.
            const auto* first = strips[(size_t) juce::jlimit(0, n - 1, start)].get();
            from = MixerModel::ChannelKey{(int) first->getType(), first->getNumber()};
        }
        model.setSelectionAnchor(from);
        // The range is rebuilt from the anchor at each step, so stepping back towards the anchor
        // shrinks the selection.
        model.deselectAll();
        model.selectChannelRange(*from, {(int) target->getType(), target->getNumber()});
    }
    focusedStrip = target;
    scrollAnim.start(target);
    // The strip gets its zoomed width only later, so the glide is asked for again. The request
    // stays set until `applyFocusedZoom` changes a width.
    scrollToFocusedPending = focusZoomOn;
}

// Focused zoom ---------------------------------------------------------------------------------------------

ChannelStrip* StripFocusController::getFocusedStrip() const noexcept
{
    return focusedStrip.getComponent();
}

void StripFocusController::focusStrip(ChannelStrip* strip)
{
    focusedStrip = strip;
    if (strip != nullptr && strip->isVisible())
        scrollAnim.start(strip);
}

void StripFocusController::selectListedStrips(const std::vector<ChannelStrip*>& strips, ChannelStrip* focus)
{
    mixer.model().deselectAll();
    for (auto* strip : strips)
        strip->setSelected(true);
    if (focus == nullptr)
        return;
    // Keyboard channel steps and range selections start from it.
    mixer.selectionAnchor() = focus;
    focusStrip(focus);
}

// Without an anchor it returns nothing and leaves the selection as it was. Otherwise the result
// counts the channels selected in the model, including those without a strip.
std::optional<size_t> StripFocusController::selectListedRange(ChannelStrip& to, const RangeTakes& takes)
{
    auto& model = mixer.model();
    const auto from = model.selectionAnchor();
    if (!from.has_value())
        return std::nullopt;
    model.deselectAll();
    model.selectChannelRange(*from, {(int) to.getType(), to.getNumber()},
                             [&takes](MixerModel::ChannelKey key) { return takes(key.first, key.second); });
    focusStrip(&to);
    return model.selectedChannels().size();
}

int StripFocusController::derivedFocusWidth(int stripWidth) noexcept
{
    // A strip width of 60 gives 180, 120 gives 200 and 200 gives 260.
    return juce::jmax(180, juce::jmin(stripWidth + 80, 260));
}

bool StripFocusController::toggleFocusedZoom()
{
    // Turning zoom on needs a selected strip; turning it off works without one.
    if (!focusZoomOn && mixer.selectedStrips().empty())
        return false;
    focusZoomOn = !focusZoomOn;
    applyFocusedZoom(false);
    announceIfReading(windowContent,
                      Lang::tr(focusZoomOn ? "Focused channel zoom on" : "Focused channel zoom off"));
    return true;
}

bool StripFocusController::stepFocusZoomWidth(int direction)
{
    if (!focusZoomOn)
        return false;
    // The first step starts from the derived width: with strips 120 wide that is 200, so one step
    // wider stores 220. From then on the width no longer follows the mixer's strip width.
    const int base = focusZoomWidth > 0 ? focusZoomWidth : derivedFocusWidth(mixer.model().stripWidth());
    focusZoomWidth = juce::jlimit(100, 400, base + 20 * (direction < 0 ? -1 : 1));
    storeFocusZoomWidth();
    applyFocusedZoom(false);
    announceIfReading(windowContent, Lang::tr("Focused zoom width ") + juce::String(focusZoomWidth));
    return true;
}

void StripFocusController::applyFocusedZoom(bool scroll)
{
    const auto& selected = mixer.selectedStrips();
    ChannelStrip* zoomed = focusZoomOn && !selected.empty() ? selected.back() : nullptr;
    const int focusedWidth =
        focusZoomWidth > 0 ? focusZoomWidth : derivedFocusWidth(mixer.model().stripWidth());
    bool changed = false;
    for (auto& strip : mixer.ownedStrips())
    {
        // Zero also takes the extra width back from the strip that was zoomed before.
        const int wanted = strip.get() == zoomed ? focusedWidth : 0;
        if (strip->width == wanted)
            continue;
        // Both sources of the width stay within 100 to 400, so this clamp doesn't alter it. If it
        // did, the comparison above would find a change on every call and lay out each time.
        strip->width = wanted <= 0 ? 0 : juce::jlimit(52, 400, wanted);
        changed = true;
    }
    // Nothing moved: a scroll asked for by the stepping waits for the change that widens the strip.
    if (!changed)
        return;
    mixer.layOutKeepingView();
    if ((scroll || scrollToFocusedPending) && zoomed != nullptr)
        scrollAnim.start(zoomed);
    scrollToFocusedPending = false;
}

// The glide to a strip -------------------------------------------------------------------------------------

void StripFocusController::ScrollAnim::start(ChannelStrip* strip)
{
    target = strip;
    // A start during a running glide sets off again from the present position with the full
    // duration.
    startX = view.getViewPositionX();
    startMs = clock();
    if (!isTimerRunning())
        startTimer(intervalMs);
}

int StripFocusController::ScrollAnim::goalX() const
{
    auto* strip = target.getComponent();
    if (strip == nullptr)
        return 0;
    const int viewWidth = view.getViewWidth();
    const int contentWidth = view.getViewedComponent() != nullptr ? view.getViewedComponent()->getWidth() : 0;
    // Centres the strip: at x 900, 100 wide, in a view of 600, the goal is 650. Content 1200 wide
    // limits that to 600, and content narrower than the view gives 0.
    const int goal = strip->getX() + strip->getWidth() / 2 - viewWidth / 2;
    return juce::jlimit(0, juce::jmax(0, contentWidth - viewWidth), goal);
}

void StripFocusController::ScrollAnim::timerCallback()
{
    if (target.getComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    // Clamped, so a late frame lands on the goal instead of passing it.
    const double t = juce::jlimit(0.0, 1.0, (clock() - startMs) / durationMs);
    // Fast at first, then slowing: half the time covers 0.875 of the way.
    const double eased = 1.0 - std::pow(1.0 - t, 3.0);
    // Worked out on every frame, so a strip that widens or moves meanwhile is still reached.
    const double x = startX + (goalX() - startX) * eased;
    view.setViewPosition((int) std::round(x), view.getViewPositionY());
    if (t >= 1.0)
        stopTimer();
}

// False means the id is unknown here or a zoom command had nothing to act on. Find and the
// stepping commands count as handled even when nothing changes.
bool StripFocusController::runViewCommand(const juce::String& id)
{
    if (id == "edit.find")
        showFindChannel();
    else if (id == "mixer.prev" || id == "mixer.next")
        selectAdjacentChannel(id == "mixer.prev" ? -1 : 1, false);
    else if (id == "mixer.extPrev" || id == "mixer.extNext")
        selectAdjacentChannel(id == "mixer.extPrev" ? -1 : 1, true);
    else if (id == "mixer.focusZoom")
        return toggleFocusedZoom();
    else if (id == "mixer.focusWider" || id == "mixer.focusNarrower")
        return stepFocusZoomWidth(id == "mixer.focusWider" ? 1 : -1);
    else
        return false;
    return true;
}
