/*
 * Draws one channel's name, pair of level bars and peak readout, and lets the user pick where that
 * channel is metered. The owner's timer calls update, which reads the mixer, repaints just the
 * rows a bar moved through, and feeds the peak hold behind the readout. paint then copies from two
 * cached pictures, one with both bars fully lit and one dark, using the rectangles of litAreas.
 * Clicks and keys lead to an asynchronous source menu whose answer goes to sourceChosen. Selection
 * lives in the owner; a column keeps a copy for painting, refreshed by update.
 */
#include "meters/ui/MeterStripContent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "meters/MeterSuitePaint.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"

#include <algorithm>
#include <cmath>

namespace MeterStripUi
{
namespace
{
juce::Font nameFont()
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), 11.5f, juce::Font::plain)
        .withTypefaceStyle("Semibold");
}
} // namespace

// Replaces the label's own painting so that a long name may wrap to two lines and shrink to the
// minimum scale before it is cut.
void Content::Column::TwoLines::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(nameFont());
    g.drawFittedText(getText(), getBorderSize().subtractedFrom(getLocalBounds()), getJustificationType(), 2,
                     getMinimumHorizontalScale());
}

Content::Column::Column(Content& o, ChannelKey c, const juce::String& channelName, int i)
    : owner(o), channel(c), index(i)
{
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
    readout.setText("-inf", juce::dontSendNotification);
    readout.setFont(juce::Font(11.0f));
    readout.setColour(juce::Label::textColourId, juce::Colour(0xff94969e));
    readout.setJustificationType(juce::Justification::centred);
    name.setText(channelName, juce::dontSendNotification);
    name.setFont(nameFont());
    name.setColour(juce::Label::textColourId, juce::Colour(0xffe8e8ec));
    name.setJustificationType(juce::Justification::centredBottom);
    name.setBorderSize(juce::BorderSize<int>(0, 1, 1, 1));
    name.setMinimumHorizontalScale(0.65f);
    // Clicks pass through both labels to the column, which handles the readout itself, and screen
    // readers meet one item per column instead of three.
    for (auto* l : {static_cast<juce::Label*>(&readout), static_cast<juce::Label*>(&name)})
    {
        l->setInterceptsMouseClicks(false, false);
        l->setAccessible(false);
        addAndMakeVisible(*l);
    }
    updateAccessibleText();
}

// 30 rows for the name and 16 for the readout are taken off: a column 200 high keeps 154 rows for
// the bars, and one of 46 or less keeps none.
juce::Rectangle<int> Content::Column::meterArea() const
{
    return {0, 30, getWidth(), getHeight() <= 30 ? 0 : std::max(0, getHeight() - 46)};
}

void Content::Column::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = std::min(h, 30);
    name.setBounds(0, 0, w, top);
    const int r = std::min(16, h - top);
    readout.setBounds(0, h - r, w, r);
}

void Content::Column::paintBar(juce::Graphics& g, juce::Rectangle<float> bar, float db)
{
    // Maps -60 to +6 dB onto 0 to 1, so -27 dB fills half the bar.
    const float f = std::clamp((db + 60.0f) / 66.0f, 0.0f, 1.0f);
    if (f <= 0.0f || bar.isEmpty())
        return;
    // The gradient spans the whole bar, not the lit part, so a colour marks a fixed level: solid
    // red down to -0.6 dB, yellow at about -8.5 dB and green from -20.4 dB downwards.
    juce::ColourGradient grad(Theme::muteRed, 0.0f, bar.getY(), juce::Colour(0xff40c040), 0.0f,
                              bar.getBottom(), false);
    grad.addColour(0.1, Theme::muteRed);
    grad.addColour(0.22, Theme::soloYellow);
    grad.addColour(0.4, juce::Colour(0xff40c040));
    g.setGradientFill(grad);
    const float top = bar.getBottom() - bar.getHeight() * f;
    g.fillRect(juce::Rectangle<float>(bar.getX(), top, bar.getWidth(), bar.getBottom() - top));
}

// Redraws the two pictures when the meter size or the two theme colours in the key change;
// otherwise the cached ones stand. paint calls this before it copies.
void Content::Column::makePictures()
{
    const auto A = meterArea();
    const auto key = (juce::uint32)(A.getWidth() * 7919 + A.getHeight()) ^ Theme::muteRed.getARGB() ^
                     (Theme::soloYellow.getARGB() << 1);
    if (key == picturesKey && unlit.isValid())
        return;
    picturesKey = key;
    const int w = std::max(1, A.getWidth()), h = std::max(1, A.getHeight());
    const juce::Rectangle<float> area{0.0f, 0.0f, (float) A.getWidth(), (float) A.getHeight()};
    for (int full = 0; full < 2; ++full)
    {
        // Opaque on the content's own background, so that a tick copies pixels instead of blending them.
        juce::Image picture(juce::Image::RGB, w, h, false);
        juce::Graphics g(picture);
        g.fillAll(juce::Colour(stripBackground));
        MeterSuitePaint::smallPanel(g, area, &owner.columnScreens);
        if (full == 1)
        {
            const float iw = std::max(0.0f, area.getWidth() - 16.0f),
                        bh = std::max(0.0f, area.getHeight() - 8.0f);
            // litAreas repeats this arithmetic and must stay in step with it, or the copied strips
            // miss the bars. At a width of 62 both bars are 20 wide, starting at 8 and 34.
            const float lw = std::max(0.0f, (iw - 6.0f) / 2.0f);
            paintBar(g, {8.0f, 4.0f, lw, bh}, 6.0f);
            const float rx = 8.0f + lw + 6.0f;
            paintBar(g, {rx, 4.0f, std::max(0.0f, area.getWidth() - 8.0f - rx), bh}, 6.0f);
        }
        MeterSuitePaint::gloss(g, area);
        (full == 1 ? lit : unlit) = picture;
    }
}

// Lit part of both bars in column coordinates, where 34 is the meter's top at 30 plus a margin of
// 4. In a column 200 high a bar has 146 rows, so -27 dB covers rows 107 to 180. Edges are rounded
// outwards to whole pixels.
std::array<juce::Rectangle<int>, 2> Content::Column::litAreas(float leftDb, float rightDb) const
{
    const auto A = meterArea().toFloat();
    if (A.isEmpty())
        return {};
    const float w = (float) getWidth();
    const float iw = std::max(0.0f, w - 16.0f), bh = std::max(0.0f, A.getHeight() - 8.0f);
    const float lw = std::max(0.0f, (iw - 6.0f) / 2.0f);
    const float rx = 8.0f + lw + 6.0f;
    auto part = [&](float x, float bw, float db)
    {
        const float f = std::clamp((db + 60.0f) / 66.0f, 0.0f, 1.0f);
        if (f <= 0.0f || bw <= 0.0f)
            return juce::Rectangle<int>();
        return juce::Rectangle<float>(x, 34.0f + bh - bh * f, bw, bh * f).getSmallestIntegerContainer();
    };
    return {part(8.0f, lw, leftDb), part(rx, std::max(0.0f, w - 8.0f - rx), rightDb)};
}

void Content::Column::paint(juce::Graphics& g)
{
    const auto A = meterArea().toFloat();
    const float w = (float) getWidth();
    if (!A.isEmpty())
    {
        makePictures();
        // Each pixel is copied once, from the lit or the unlit picture, and only where the clip
        // asks: a clipped blit of a whole picture costs the framework an edge table as tall as it.
        const auto clip = g.getClipBounds();
        auto copy = [&](const juce::Image& picture, juce::Rectangle<int> r)
        {
            r = r.getIntersection(clip).getIntersection(meterArea());
            // The pictures begin at the top of the meter area, 30 rows down, hence the offset in
            // the source row.
            if (!r.isEmpty())
                g.drawImage(picture, r.getX(), r.getY(), r.getWidth(), r.getHeight(), r.getX(), r.getY() - 30,
                            r.getWidth(), r.getHeight());
        };
        const auto lits = litAreas(left, right);
        juce::RectangleList<int> dark(meterArea());
        for (const auto& r : lits)
        {
            copy(lit, r);
            dark.subtract(r);
        }
        for (const auto& r : dark)
            copy(unlit, r);
    }
    if (selected)
    {
        const auto s = Theme::selection;
        // Moves each colour part towards white by the same proportion: 0 becomes 59 and 255 stays
        // 255.
        auto lift = [](juce::uint8 c) { return (juce::uint8) std::lround(255.0 - (255.0 - c) * 0.7692308); };
        g.setColour(
            juce::Colour::fromRGBA(lift(s.getRed()), lift(s.getGreen()), lift(s.getBlue()), s.getAlpha()));
        g.drawRoundedRectangle({0.5f, 30.5f, std::max(0.0f, w - 1.0f), std::max(0.0f, A.getHeight() - 1.0f)},
                               3.0f, 2.0f);
    }
}

void Content::Column::update(bool withReadout)
{
    // The reading the channel's strip draws too, taken as the mixer reads its meter; a channel that went
    // reads silent.
    const auto* running =
        owner.host.mixer != nullptr ? owner.host.mixer->findChannel(channel.first, channel.second) : nullptr;
    const float l = running != nullptr ? running->meterReading().levelDb[0] : -100.0f;
    const float r = running != nullptr ? running->meterReading().levelDb[1] : -100.0f;
    const bool nowSelected = owner.isSelected(channel);
    if (nowSelected != selected)
    {
        selected = nowSelected;
        repaint();
    }
    if (l != left || r != right)
    {
        // Only the rows between the old and the new top of a bar change, so a busy strip of 64
        // columns repaints a few lines of each instead of every bar whole.
        const auto before = litAreas(left, right);
        left = l;
        right = r;
        const auto after = litAreas(left, right);
        for (size_t i = 0; i < before.size(); ++i)
        {
            const auto &a = before[i], &b = after[i];
            if (a == b)
                continue;
            // With a lit part both before and after, the rows between the two tops are enough: a
            // top going from 107 up to 90 repaints 17 rows. A bar that appears or vanishes needs
            // its whole rectangle.
            if (a.isEmpty() || b.isEmpty())
                repaint(a.isEmpty() ? b : a);
            else
                repaint(a.getUnion(b).withBottom(std::max(a.getY(), b.getY())));
        }
    }
    // Raised on every call, readout or not, so that a short peak between two text updates is still
    // shown.
    hold = std::max({hold, left, right});
    if (!withReadout)
        return;
    // Compares in tenths of a dB, as displayed, so the text and the accessible description are
    // left alone until a digit changes; -1000 marks minus infinity.
    const int n = hold <= -60.0f ? -1000 : (int) std::lround(hold * 10.0f);
    if (n == shown)
        return;
    shown = n;
    readout.setText(n == -1000 ? juce::String("-inf") : juce::String(hold, 1), juce::dontSendNotification);
    updateAccessibleText();
}

void Content::Column::updateAccessibleText()
{
    const auto channelName = owner.channelName(channel);
    setTitle(Lang::tr("Meter ") + juce::String(index + 1) + ", " +
             (channelName ? *channelName : Lang::tr("(deleted)")));
    setDescription(Lang::tr("Level in dB, peak ") +
                   (hold <= -60.0f ? Lang::tr("minus infinity") : juce::String(hold, 1)) +
                   Lang::tr(". Press Return, or right-click, to choose Input, Pre fader or Post fader."));
}

void Content::Column::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        showSourceMenu(true);
        return;
    }
    const auto r = readout.getBounds();
    // A click on the readout, with 4 rows of tolerance above and below, restarts the peak hold.
    // The next update lifts it to the current level, and the text follows at the next readout.
    // This comes before the Ctrl test, so a Ctrl-click here resets and does not select.
    if (e.x >= r.getX() && e.x < r.getRight() && e.y >= r.getY() - 4 && e.y < r.getBottom() + 4)
    {
        hold = -100.0f;
        return;
    }
    // Ctrl-click (Cmd on a Mac keyboard) adds a channel to the selection the source menu can apply to.
    if (e.mods.isCommandDown() || e.mods.isCtrlDown())
    {
        owner.toggleSelected(channel);
        update(false);
    }
}

bool Content::Column::keyPressed(const juce::KeyPress& key)
{
    if (owner.handleWidthKey(key))
        return true;
    if (key == juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0) ||
        key == juce::KeyPress(juce::KeyPress::returnKey))
    {
        showSourceMenu(false);
        return true;
    }
    return false;
}

// Read once as the menu opens and passed on to sourceChosen, so letting go of Alt meanwhile
// changes nothing. The selection counts when this channel is in it with at least one other.
Content::Column::Scope Content::Column::menuScope() const
{
    if (juce::ModifierKeys::currentModifiers.isAltDown())
        return Scope::all;
    return owner.isSelected(channel) && owner.selection.size() >= 2 ? Scope::selected : Scope::one;
}

juce::PopupMenu Content::Column::sourceMenu(Scope scope) const
{
    juce::PopupMenu menu;
    auto* mixer = owner.host.mixer;
    const auto settings =
        mixer != nullptr ? mixer->channelSettings(channel.first, channel.second) : std::nullopt;
    if (!settings)
        return menu;
    menu.addSectionHeader(scope == Scope::all ? Lang::tr("Meter Source - all channels")
                          : scope == Scope::selected
                              ? Lang::tr("Meter Source - selected channels")
                              : Lang::tr("Meter Source - ") +
                                    owner.channelName(channel).value_or(juce::String()));
    const int source = settings->meterSrc;
    // Ids are the source plus one, because a menu dismissed without a choice answers 0.
    menu.addItem(1, Lang::tr("Input"), true, source == 0);
    menu.addItem(2, Lang::tr("Pre Fader"), true, source == 1);
    menu.addItem(3, Lang::tr("Post Fader"), true, source == 2);
    return menu;
}

// The menu may answer late, after the channel has gone, or with 0 when dismissed; both end here
// without a change. The channel clicked is set first, then the wider scope, where all means the
// channels now shown.
void Content::Column::sourceChosen(int id, Scope scope)
{
    auto* mixer = owner.host.mixer;
    const auto targetName = owner.channelName(channel);
    if (mixer == nullptr || !targetName || id < 1 || id > 3)
        return;
    const int chosen = id - 1;
    mixer->setChannelMeterSource(channel.first, channel.second, chosen);
    // Walks a copy, so that a change to the selection during these calls cannot upset the loop.
    if (scope == Scope::selected)
        for (const auto& sel : std::vector<ChannelKey>(owner.selection))
            mixer->setChannelMeterSource(sel.first, sel.second, chosen);
    if (scope == Scope::all)
        for (const auto& shown : owner.visibleChannels())
            mixer->setChannelMeterSource(shown.first, shown.second, chosen);
    const char* const texts[] = {"Input", "Pre fader", "Post fader"};
    A11y::announce(*this,
                   Lang::tr(texts[chosen]) + Lang::tr(" meter") +
                       (scope == Scope::all        ? Lang::tr(", all channels")
                        : scope == Scope::selected ? Lang::tr(", selected channels")
                                                   : ", " + *targetName),
                   false);
}

void Content::Column::showSourceMenu(bool atMouse)
{
    if (owner.host.mixer == nullptr || !owner.channelName(channel))
        return;
    const auto scope = menuScope();
    auto options = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    if (atMouse)
    {
        const auto at = A11y::popupPoint().roundToInt();
        options = options.withTargetScreenArea({at.x, at.y, 1, 1});
    }
    else
        options = options.withTargetComponent(this);
    // rebuildColumns can delete this column while the menu is open; the pointer then reads null
    // and the answer is dropped.
    juce::Component::SafePointer<Column> self(this);
    sourceMenu(scope).showMenuAsync(options,
                                    [self, scope](int id)
                                    {
                                        if (self != nullptr)
                                            self->sourceChosen(id, scope);
                                    });
}
} // namespace MeterStripUi
