// Everything of the strip that is not a child control: panels and titles, badges, the fader scale, the
// empty meter bed and the name row.
#include "strip/ChannelStrip.h"

#include "app/ChannelIcons.h"
#include "app/Lang.h"
#include "app/SmoothViewport.h"
#include "app/TextUtil.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "engine/IoRouting.h"
#include "strip/StripControls.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace
{
// Paints the strip's own surface under its child controls. paint() runs top to bottom: it fills
// the background, draws each section's panel and title, adds badges and labels on top, then hands
// over to the fader section, the group band and the name row. The layout is not worked out here:
// the sections' rectangles come from sectionRect() by the ids below, and a section with an empty
// rectangle is left out. Later drawing covers earlier drawing, so the order of the calls matters.
// Text colours are mostly picked through ThemeUtil against the surface the text lands on, so they
// follow the theme.
constexpr int sInput = 0, sPreset = 1, sFilter = 2, sInsert = 3, sSends = 4, sOutput = 6, sPan = 7, sIcon = 8,
              sFader = 9, sMs = 10;

juce::Font boldFont(float px)
{
    return juce::Font(px, juce::Font::bold);
}

/** 255 - (255 - c) / (1 + a) per channel, alpha kept. */
juce::Colour brightened(juce::Colour c, float a)
{
    // Shrinks the distance to white, so a channel cannot pass 255: with a = 0.15 a value of 100
    // becomes 255 - 155 / 1.15, rounded to 120, and 255 stays 255.
    auto up = [a](juce::uint8 v)
    { return (juce::uint8) juce::roundToInt(255.0f - (255.0f - v) / (1.0f + a)); };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

// The counterpart towards black: each channel is divided by 1 + a, so 130 with a = 0.3 becomes 100
// and 0 stays 0. Alpha is kept.
juce::Colour darkened(juce::Colour c, float a)
{
    auto down = [a](juce::uint8 v) { return (juce::uint8) juce::roundToInt(v / (1.0f + a)); };
    return juce::Colour(down(c.getRed()), down(c.getGreen()), down(c.getBlue()), c.getAlpha());
}

int textWidth(const juce::Font& font, const juce::String& text)
{
    // Rounded up, so a box built from this width is not a fraction of a pixel too narrow for its
    // text.
    return (int) std::ceil(font.getStringWidthFloat(text));
}

/** The levels of the fader scale's marks, top to bottom. */
constexpr int scaleMarks[] = {6, 3, 0, -3, -6, -10, -15, -20, -30, -40};

/** Which of the scale's numbers (the marks in order, then "inf") have room beside the strip's fader: in
    the fader section's column area, in a column of the given width, in those fonts. */
std::array<bool, std::size(scaleMarks) + 1> shownScaleNumbers(ChannelStrip& strip,
                                                              juce::Rectangle<int> columnArea, int width,
                                                              const juce::Font* markFont,
                                                              const juce::Font* infFont)
{
    // A number too wide for a narrow scale is left out: the text drawn would lose its last digits (the
    // framework's own allowance is a pixel) and "-10" would read as "-1". On a short fader the marks
    // stand closer than a line of their text: "inf" and then the marks read most (unity, the tens, the
    // top) are placed first, and a number that would come nearer to one already placed than a small
    // gap, or stick out of the column area, is left out too. A mark left out keeps its tick.
    constexpr int byWeight[] = {0, -10, -20, 6, -40, -30, -6, -3, 3, -15};
    // With the 8 px font two marks need centres at least 8 + 2 = 10 px apart; "inf" in the 9 px
    // font needs 10.5 px to a mark.
    constexpr float gap = 2.0f;
    // Starts all false, so a group of numbers whose font is null is reported as not shown. The
    // extra last element belongs to "inf".
    std::array<bool, std::size(scaleMarks) + 1> shown{};
    // Numbers that were refused do not get in here, so they take no room from those tried after
    // them.
    std::vector<std::pair<float, float>> placed; // centre and height of each number placed
    auto place = [&](double levelDb, const juce::String& text, const juce::Font& font)
    {
        // Judged with the font the caller will draw with; a different font there would make this
        // answer wrong.
        if (font.getStringWidthFloat(text) > (float) width + 1.0f)
            return false;
        // The y of a level is the centre of its text, so half the height is needed on either side.
        const float height = font.getHeight(), y = (float) strip.faderValueY(levelDb);
        if (y - height * 0.5f < (float) columnArea.getY() ||
            y + height * 0.5f > (float) columnArea.getBottom())
            return false;
        for (const auto& [at, h] : placed)
            if (std::abs(y - at) < (height + h) * 0.5f + gap)
                return false;
        placed.push_back({y, height});
        return true;
    };
    // Placed before the marks, so near the bottom of a short fader "inf" stays and -40 gives way.
    if (infFont != nullptr)
        shown.back() = place(-96.0, Lang::tr("inf"), *infFont);
    if (markFont != nullptr)
        for (const int level : byWeight)
        {
            // The result is stored by the mark's place in scaleMarks, not by its weight. Each
            // level in byWeight must also be in scaleMarks: for a missing one the search would end
            // at the last slot and overwrite the answer for "inf".
            const auto at = std::find(std::begin(scaleMarks), std::end(scaleMarks), level);
            shown[(size_t) std::distance(std::begin(scaleMarks), at)] =
                place(level, juce::String(level), *markFont);
        }
    return shown;
}
} // namespace

// Tells which way a list can still be scrolled, as bits: 1 for content above the view, 2 for
// content below. paintScrollTitle() draws one arrow for each bit, and 0 means that everything
// fits.
int ChannelStrip::scrollHints(juce::Viewport& view)
{
    auto* content = view.getViewedComponent();
    const int viewH = view.getMaximumVisibleHeight();
    if (content == nullptr || viewH <= 0 || content->getHeight() <= viewH)
        return 0;
    const int y = view.getViewPositionY();
    // A single hidden pixel at the bottom does not count as more. With content of 200 in a view of
    // 80, position 0 gives 2, position 50 gives 3 and position 119 gives 1.
    return (y > 0 ? 1 : 0) | (y + viewH < content->getHeight() - 1 ? 2 : 0);
}

// Gives the strip's y for a level, so that the scale painted here lines up with the fader, which
// is a child with its own coordinates.
int ChannelStrip::faderValueY(double levelDb)
{
    // A slider shown as a knob has no linear position for a value, so its top edge stands in for
    // it.
    if (!fader->isHorizontal() && !fader->isVertical())
        return fader->getY();
    return fader->getY() + (int) fader->getPositionOfValue(levelDb);
}

// Draws a panel with its title in the top 14 px, or in less when the section is lower than that.
// Callers need not check for hidden sections, as an empty area draws nothing.
void ChannelStrip::paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title)
{
    if (area.isEmpty())
        return;
    Theme::paintPanel(g, area, 3.0f);
    // The whole panel goes along with the title band, because the title's colour depends on the
    // panel's shading and not on the band alone.
    paintSectionTitle(g, area.withHeight(juce::jmin(14, area.getHeight())), title, area);
}

// Picks the title's colour against the top 16 px of the panel, the rows a title covers, as the
// shading can differ further down.
juce::Colour ChannelStrip::titleColour(juce::Rectangle<int> panel)
{
    return ThemeUtil::readableOnPanel(Theme::textDim, panel,
                                      panel.withHeight(juce::jmin(16, panel.getHeight())));
}

void ChannelStrip::paintSectionTitle(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                                     juce::Rectangle<int> panel)
{
    const auto text = TextUtil::headingCase(title);
    const auto font = boldFont(9.0f);
    g.setFont(font);
    // On a light mixer area the title gets a thin line on each side; on a dark one it stands
    // alone.
    if (!Theme::mixerAreaIsDark())
    {
        // Half the text's width with 4 px of air at each end. For a 30 px text in a 100 px area
        // starting at 0, half is 19, so the lines run from 6 to 31 and from 69 to 94.
        const int half = (textWidth(font, text) + 8) / 2;
        const int cx = area.getCentreX(), cy = area.getCentreY();
        g.setColour(brightened(Theme::sectionBorder, 0.15f));
        // When the title fills the band, the line would get no width or a negative one, so it is
        // left out.
        if (cx - half > area.getX() + 6)
            g.fillRect(area.getX() + 6, cy, cx - half - area.getX() - 6, 1);
        if (cx + half < area.getRight() - 6)
            g.fillRect(cx + half, cy, area.getRight() - 6 - cx - half, 1);
    }
    g.setColour(titleColour(panel));
    g.drawText(text, area, juce::Justification::centred, true);
}

// Paints a highlighted title with arrows over the plain one when a list has more to scroll to. It
// has to run after paintSection() for the same area, which would otherwise cover it; without hints
// the plain title stays.
void ChannelStrip::paintScrollTitle(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                                    int hints)
{
    if (hints == 0 || area.isEmpty())
        return;
    const auto text = TextUtil::headingCase(title);
    const auto font = boldFont(9.0f);
    const int tw = textWidth(font, text);
    const auto titleArea = area.withHeight(juce::jmin(14, area.getHeight()));
    // This box is 8 px wider than the text and wipes out the plain title beneath, which would show
    // through around the new letters.
    const auto box =
        juce::Rectangle<int>(area.getCentreX() - (tw + 8) / 2, area.getY(), tw + 8, titleArea.getHeight());
    g.setColour(Theme::sectionBg);
    g.fillRect(box);
    g.setFont(font);
    const auto ink = ThemeUtil::readableOn(Theme::accentBlue, {Theme::sectionBg});
    g.setColour(ink);
    g.drawText(text, titleArea, juce::Justification::centred, true);
    // The arrows start 2 px to the right of the box.
    float ax = (float) (box.getX() + tw + 10);
    const float ay = (float) titleArea.getCentreY();
    g.setColour(Theme::sectionBg);
    // Backing for the arrows: each is 8 px wide and the second starts 9 px after the first, so two
    // cover 17 px and fit in 20, and one fits in 11.
    g.fillRect(juce::Rectangle<float>(ax - 1.0f, ay - 5.0f, hints == 3 ? 20.0f : 11.0f, 10.0f));
    g.setColour(ink);
    // Up comes before down. The x position moves on after an arrow that was drawn, so a lone down
    // arrow takes the first place.
    for (int bit : {1, 2})
    {
        if ((hints & bit) == 0)
            continue;
        juce::Path p;
        if (bit == 1)
            p.addTriangle(ax, ay + 2.5f, ax + 8.0f, ay + 2.5f, ax + 4.0f, ay - 2.5f);
        else
            p.addTriangle(ax, ay - 2.5f, ax + 8.0f, ay - 2.5f, ax + 4.0f, ay + 2.5f);
        g.fillPath(p);
        ax += 9.0f;
    }
}

void ChannelStrip::paint(juce::Graphics& g)
{
    const auto own = widthClass(getWidth());
    const bool narrow = own == WidthClass::narrow, wide = own == WidthClass::wide;
    const bool dark = Theme::mixerAreaIsDark();

    // The framework's toggle keeps its own text colour; it follows the theme from here.
    for (const auto id : {juce::ToggleButton::textColourId, juce::ToggleButton::tickDisabledColourId})
        if (phase->findColour(id) != Theme::textNormal)
            phase->setColour(id, Theme::textNormal);

    auto bg = Theme::stripAreaBg;
    // A selected strip is tinted 45% towards the selection colour on a dark mixer area, but
    // lightened on a light one.
    if (selected)
        bg = dark ? bg.interpolatedWith(Theme::selection, 0.45f) : brightened(bg, 0.4f);
    g.fillAll(bg);
    g.setColour(Theme::separator);
    g.fillRect(getWidth() - 1, 0, 1, getHeight());
    if (selected)
    {
        // Drawn after the separator, so the outline is unbroken along the right edge too.
        g.setColour(Theme::selection);
        g.drawRect(getLocalBounds(), 2);
    }

    // A VCA head gets one plain panel over the space above its lower sections instead of separate
    // panels there.
    if (vcaHead)
    {
        // Used when none of the three sections below is shown: the panel then reaches almost to
        // the strip's bottom.
        int y = getHeight() - 4;
        // Listed from top to bottom, as the first section that is shown ends the panel. An order
        // that does not match the layout would let the panel run under a section.
        for (int id : {sIcon, sFader, sMs})
            if (!sectionRect(id).isEmpty())
            {
                y = sectionRect(id).getY();
                break;
            }
        // The panel ends 3 px above the section: for y = 200 it starts at 4 and is 193 high, so it
        // ends at 197. With 4 px or less to fill it is left out.
        if (y - 7 > 4)
            Theme::paintPanel(g, {4, juce::jmin(4, y - 3), getWidth() - 8, y - 7}, 3.0f);
    }

    if (const auto r = sectionRect(sIcon); !r.isEmpty())
    {
        Theme::paintPanel(g, r, 3.0f);
        g.setColour(Theme::sectionBorder);
        g.drawRoundedRectangle(r.toFloat().reduced(0.5f), 3.0f, 1.0f);
        // A negative preview means there is none and the strip's own icon counts; 0 previews the
        // choice of no icon.
        const int shownIcon = iconPreview >= 0 ? iconPreview : icon;
        // A "+" invites a choice when the strip has no icon. While "no icon" is being previewed
        // the box stays blank, without the "+".
        if (shownIcon > 0)
            ChannelIcons::drawFitted(g, shownIcon, r.reduced(3).toFloat(), 0);
        else if (iconPreview != 0)
        {
            g.setColour(Theme::sectionBorder);
            g.setFont(juce::Font(16.0f));
            g.drawText("+", r, juce::Justification::centred, false);
        }
    }

    paintSection(g, sectionRect(sPreset), Lang::tr(narrow ? "PRE" : "PRESET"));

    juce::String inputTitle = wide ? "INPUT" : "IN";
    const int number = getNumber();
    // Instrument, master and group channels replace the title chosen by width; the other types
    // keep it.
    switch (getType())
    {
        case ChannelType::instrument:
            inputTitle = Lang::tr("MIDI IN");
            break;
        case ChannelType::master:
            // The first master goes without a number; from the second on the number is added.
            inputTitle = number > 1 ? Lang::tr("MASTER ") + juce::String(number) : Lang::tr("MASTER");
            break;
        case ChannelType::group:
            inputTitle = Lang::tr("GROUP");
            break;
        default:
            break;
    }
    const auto in = sectionRect(sInput);
    if (phase->isVisible() && !in.isEmpty())
    {
        // The title goes between the "APP" and "INV" buttons that share its band.
        Theme::paintPanel(g, in, 3.0f);
        // Without a visible "APP" button the title may start at the panel's left edge.
        const int left = appCaptureButton->isVisible() ? appCaptureButton->getRight() : in.getX();
        // The width is held at 0 or more, as the buttons can meet or overlap on a narrow strip.
        const auto between = juce::Rectangle<int>(left, in.getY(), juce::jmax(0, phase->getX() - left),
                                                  juce::jmin(14, in.getHeight()));
        // Measured in the font and the letter case that paintSectionTitle() draws with, so the
        // decision matches what appears. A title that does not fit gives way to the short one
        // instead of being cut off.
        if (textWidth(boldFont(9.0f), TextUtil::headingCase(inputTitle)) > between.getWidth() - 2)
            inputTitle = "IN";
        // The title is centred between the buttons, but its colour is still judged against the
        // whole input panel.
        paintSectionTitle(g, between, inputTitle, in);
    }
    else
        paintSection(g, in, inputTitle);
    // Handed to both decode calls below; paint() uses the kind they return and not this number.
    int index = 0;
    if (getType() == ChannelType::group && !in.isEmpty())
    {
        // The 20 px badge is centred in what is left under the title: in a section 58 px high 40
        // px remain, so it starts 16 + 10 = 26 px below the section's top.
        const juce::Rectangle<float> badge(
            (float) in.getX() + 8.0f,
            (float) (in.getY() + 16 + (juce::jmax(0, in.getHeight() - 18) - 20) / 2),
            (float) in.getWidth() - 16.0f, 20.0f);
        g.setColour(Theme::topbarBg);
        g.fillRoundedRectangle(badge, 4.0f);
        g.setColour(Theme::monoOrange.withAlpha(0.7f));
        g.drawRoundedRectangle(badge.reduced(0.5f), 4.0f, 1.0f);
        g.setColour(ThemeUtil::readableOn(Theme::monoOrange, {Theme::topbarBg}));
        // On a narrow strip whole words on two lines read better than a cut-off word.
        const auto text = Lang::tr("GROUP BUS");
        const float room = badge.getWidth() - 4.0f;
        auto font = boldFont(10.0f);
        // Without any room the text also goes this way, which keeps the font size worked out below
        // above zero.
        if (font.getStringWidthFloat(text) <= room || room <= 0.0f)
        {
            g.setFont(font);
            g.drawText(text, badge, juce::Justification::centred, false);
        }
        else
        {
            const auto words = juce::StringArray::fromTokens(text, " ", "");
            font = boldFont(9.0f);
            float widest = 0.0f;
            for (const auto& word : words)
                widest = juce::jmax(widest, font.getStringWidthFloat(word));
            // The font shrinks until the longest word fits: with a word of 36 px and room for 27,
            // the size becomes 9 * 27 / 36 = 6.75.
            if (widest > room)
                font = boldFont(9.0f * room / widest);
            g.setFont(font);
            // At most two lines, one for each word of "GROUP BUS". The scale of 1 forbids
            // squeezing the letters, as the font size already took care of the width.
            g.drawFittedText(words.joinIntoString("\n"), badge.toNearestInt(), juce::Justification::centred,
                             2, 1.0f);
        }
    }
    else if ((getType() == ChannelType::audio || getType() == ChannelType::aux) && !monoBadge.isEmpty() &&
             IoRouting::decodeSource(inputId(), index) != IoRouting::SourceKind::none)
    {
        const bool mono = isMonoInput();
        const auto badge = monoBadge.toFloat();
        g.setColour(Theme::sectionBg);
        g.fillRoundedRectangle(badge, 3.0f);
        const auto ink = mono ? Theme::monoOrange : Theme::accentBlue;
        g.setColour(ink);
        g.drawRoundedRectangle(badge.reduced(0.5f), 3.0f, 1.2f);
        // The outline keeps the theme's colour; the letter is text and must read on a light panel too.
        g.setColour(ThemeUtil::readableOn(ink, {Theme::sectionBg}));
        g.setFont(boldFont(12.0f));
        g.drawText(mono ? "M" : "S", badge, juce::Justification::centred, false);
    }

    paintSection(g, sectionRect(sFilter), wide ? "FILTER" : "FLT");
    paintSection(g, sectionRect(sInsert), wide ? "INSERT" : "INS");
    // Has to follow the section's own painting, as it covers the plain title when the inserts can
    // be scrolled. The sends below work the same way.
    paintScrollTitle(g, sectionRect(sInsert), Lang::tr(wide ? "INSERT" : "INS"), scrollHints(*insertsView));
    paintSection(g, sectionRect(sSends), wide ? "SENDS" : "SND");
    paintScrollTitle(g, sectionRect(sSends), Lang::tr(wide ? "SENDS" : "SND"), scrollHints(*sendsView));

    const auto out = sectionRect(sOutput);
    paintSection(g, out, wide ? "OUTPUT" : "OUT");
    const auto destination = IoRouting::decodeDestination(outputId(), index);
    if (destination != IoRouting::DestinationKind::none && !out.isEmpty())
    {
        // Sits in the title band's right corner, 3 px from the section's edge, clear of the
        // centred title on all but narrow strips.
        const juce::Rectangle<float> badge((float) out.getRight() - 15.0f, (float) out.getY() + 1.0f, 12.0f,
                                           12.0f);
        g.setColour(Theme::sectionBg);
        g.fillRoundedRectangle(badge, 2.0f);
        // Any destination other than the mono kind is marked "S"; the kind "none" was ruled out
        // above.
        const bool mono = destination == IoRouting::DestinationKind::outputMono;
        g.setColour(ThemeUtil::readableOn(mono ? Theme::monoOrange : Theme::accentBlue, {Theme::sectionBg}));
        g.setFont(boldFont(8.0f));
        g.drawFittedText(mono ? "M" : "S", badge.toNearestInt(), juce::Justification::centred, 1);
    }
    paintSection(g, sectionRect(sPan), Lang::tr("PAN"));
    paintSection(g, sectionRect(sMs), wide ? Lang::tr("Control") : juce::String("M / S"));

    if (!filterLabels[0].isEmpty() && !filterLabels[1].isEmpty())
    {
        const auto font = boldFont(9.0f);
        g.setFont(font);
        for (int f = 0; f < 2; ++f)
        {
            // A visible live label shows its own text in this place, so painting here too would
            // put two texts on top of each other.
            if (filterLiveLabels[(size_t) f]->isVisible())
                continue;
            const auto tag = filterScTag(f);
            const auto& area = filterLabels[(size_t) f];
            // The two labels sit side by side: a narrow strip writes HP and LP so they stay apart.
            auto text = Lang::tr(f == 0 ? "HPF" : "LPF");
            // The choice between the long and the short name is made before the source tag is
            // added; drawFittedText() then fits the whole text into the area.
            if (textWidth(font, text) > area.getWidth() - 6)
                text = Lang::tr(f == 0 ? "HP" : "LP");
            if (tag.isNotEmpty())
                text << " " << tag;
            // A filter driven by another channel stands out in orange.
            g.setColour(tag.isNotEmpty() ? juce::Colour(0xffff9f1cu) : Theme::textNormal);
            g.drawFittedText(text, area, juce::Justification::centred, 1);
        }
    }

    paintFaderSection(g);
    paintGroupBand(g);
    // Comes last because its badge rises 7 px above the name row and would be covered by a section
    // painted later.
    paintNameRow(g);
}

// Gives a short tag for the channel that drives a filter, or an empty text when no source is set
// or its amount is zero.
juce::String ChannelStrip::filterScTag(int filter) const
{
    const auto& sc = filterScSettings(filter);
    if (sc.src <= 0 || sc.amount == 0.0)
        return {};
    // Source ids: type x 100 + 1 + number below 100, else type x 300 + 500 + number (600 and up).
    const int type = sc.src >= 600 ? (sc.src - 600) / 300 : (sc.src - 1) / 100;
    // Undoes the two ways of writing an id. 205 is type 2, number 205 - 200 - 1 = 4. 1405 is type
    // (1405 - 600) / 300 = 2, number 1405 - 500 - 600 = 305.
    const int n = sc.src >= 600 ? sc.src - 500 - 300 * type : sc.src - 100 * type - 1;
    // Sources of the other types get no letter, so number 4 of such a type reads "SC4".
    const juce::String kindLetter = type == (int) ChannelType::instrument ? "I"
                                    : type == (int) ChannelType::aux      ? "A"
                                                                          : "";
    return "SC" + kindLetter + juce::String(n);
}

void ChannelStrip::paintFaderSection(juce::Graphics& g)
{
    const auto r = sectionRect(sFader);
    if (r.isEmpty())
        return;
    Theme::paintPanel(g, r, 2.0f);
    if (learnHighlight)
    {
        // The fader waits for a MIDI control or key to learn.
        g.setColour(Theme::monoOrange);
        g.drawRoundedRectangle(r.toFloat().reduced(1.0f), 3.0f, 2.0f);
    }
    // The margins are taken off in order, each limited to what is left, so a very low section ends
    // with empty rectangles and not with negative heights.
    auto inner = r.reduced(4);
    const auto header = inner.removeFromTop(juce::jmin(12, inner.getHeight()));
    // A VCA head that is a folder shows a meter without a fader, so it gets another title and no
    // scale.
    const bool folder = vcaHead && vcaFolder;
    paintSectionTitle(g, header, folder ? "METER" : "FADER", r);

    inner.removeFromBottom(juce::jmin(18, inner.getHeight()));
    // The meter bed starts 14 px lower than the area in which the scale's numbers may stand.
    auto track = inner;
    track.removeFromTop(juce::jmin(14, track.getHeight()));
    const auto cols = faderColumns(inner.getWidth());
    // The scale takes its width first and the meter gets the rest: with 30 px inside, a scale of
    // 20 and a meter of 16, the meter is cut to 10.
    const int scaleW = juce::jmin(cols.scale, inner.getWidth());
    const int meterW = juce::jmin(cols.meter, inner.getWidth() - scaleW);
    const int meterX = inner.getRight() - meterW;

    // A knob has no travel beside which a scale could stand.
    const bool knobs = mixer.model().fadersAsKnobs();
    // Each number in the dim text colour, moved as far as it needs to read on the panel's shading in its
    // rows (where the gradient runs from light to dark no one colour reads from the top mark down to
    // "inf"); where the grain of a texture leaves no colour that reads, the number sits on the panel's
    // plain shading.
    auto drawScaleText = [&](const juce::String& text, int y)
    {
        // 10 px high around the mark, and ending 4 px before the column's edge, so the text stays
        // clear of the 3 px tick.
        const juce::Rectangle<int> box(inner.getX(), y - 5, scaleW - 4, 10);
        const auto ink = ThemeUtil::readableOnPanel(Theme::textDim, r, box);
        if (!ThemeUtil::readsOnPanel(ink, r, box))
        {
            const auto plain = ThemeUtil::panelShades(r, box, false);
            g.setGradientFill(juce::ColourGradient::vertical(plain.lightest, (float) box.getY(),
                                                             plain.darkest, (float) box.getBottom()));
            g.fillRect(box);
        }
        // Set after the backing, since the gradient fill replaced the current colour and would
        // tint the text.
        g.setColour(ink);
        g.drawText(text, box, juce::Justification::centredRight, false);
    };
    // The marks need a column of at least 8 px; for "inf" any width above the 4 px kept free for
    // the ticks is tried.
    const bool marks = scaleW >= 8 && !knobs && !folder, infLabel = !knobs && !folder && scaleW > 4;
    const juce::Font markFont(8.0f), infFont(9.0f);
    // The width given here is that of the text box above, so the two have to change together. A
    // null font keeps numbers that are not drawn from taking room.
    const auto shown = shownScaleNumbers(*this, inner, scaleW - 4, marks ? &markFont : nullptr,
                                         infLabel ? &infFont : nullptr);
    if (marks)
    {
        g.setFont(markFont);
        for (size_t i = 0; i < std::size(scaleMarks); ++i)
        {
            const int y = faderValueY(scaleMarks[i]);
            if (shown[i])
                drawScaleText(juce::String(scaleMarks[i]), y);
            // The tick is drawn for every mark, with or without its number.
            g.setColour(Theme::textDim.withAlpha(0.5f));
            g.fillRect(inner.getX() + scaleW - 3, y, 3, 1);
        }
    }
    if (infLabel && shown.back())
    {
        g.setFont(infFont);
        // The same level of -96 that shownScaleNumbers() tested; another one here would put the
        // text where no room was checked.
        drawScaleText(Lang::tr("inf"), faderValueY(-96.0));
    }
    if (meterW <= 0 || track.getHeight() <= 0)
        return;
    const juce::Rectangle<float> bed((float) meterX, (float) track.getY(), (float) meterW,
                                     (float) track.getHeight());
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(bed, 2.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(bed.reduced(0.5f), 2.0f, 1.0f);
    // Two bars with 2 px before, between and after them: a meter of 16 px gives bars of 5, at 2 to
    // 7 and 9 to 14. An odd width leaves one more pixel at the right.
    const int bar = (meterW - 6) / 2;
    if (bar > 0 && track.getHeight() > 8)
    {
        g.setColour(Theme::meterDark);
        g.fillRect(meterX + 2, track.getY() + 4, bar, track.getHeight() - 8);
        g.fillRect(meterX + 4 + bar, track.getY() + 4, bar, track.getHeight() - 8);
    }
}

void ChannelStrip::paintNameRow(juce::Graphics& g)
{
    if (nameRow.isEmpty())
        return;
    const auto row = nameRow.toFloat();
    // The gradient runs straight down, as both its points share the same x, from a lighter to a
    // darker shade of the channel's colour.
    g.setGradientFill(juce::ColourGradient(brightened(getColour(), 0.22f), 0.0f, row.getY(),
                                           darkened(getColour(), 0.3f), 0.0f, row.getBottom(), false));
    g.fillRoundedRectangle(row, 3.0f);
    g.setColour(juce::Colours::white.withAlpha(0.22f));
    // A light line along the top and a dark one along the bottom make the row look raised; both
    // stop 3 px short of the rounded corners.
    g.fillRect(nameRow.getX() + 3, nameRow.getY() + 1, nameRow.getWidth() - 6, 1);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRect(nameRow.getX() + 3, nameRow.getBottom() - 1, nameRow.getWidth() - 6, 1);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(row.reduced(0.5f), 3.0f, 1.0f);
    g.setColour(Theme::textBright);
    g.setFont(boldFont(12.0f));
    g.drawFittedText(name, nameRow.reduced(4, 2), juce::Justification::centred, 1);

    const int source = inputId();
    // An aux channel whose input id lies in this range is marked as fed by an instrument plug-in.
    if (getType() == ChannelType::aux && source >= 0x60000000 && source <= 0x6000FFFF)
    {
        // The badge straddles the row's top edge: 7 of its 12 px lie above the row and 5 on it.
        const juce::Rectangle<float> badge((float) nameRow.getRight() - 31.0f, (float) nameRow.getY() - 7.0f,
                                           29.0f, 12.0f);
        g.setColour(Theme::accentBlue);
        g.fillRoundedRectangle(badge, 3.0f);
        g.setColour(Theme::textBright);
        g.setFont(boldFont(9.0f));
        g.drawText(Lang::tr("VSTi"), badge, juce::Justification::centred, false);
    }
}
