/*
 * Paints the marks that tie neighbouring strips together: brackets, chevrons for the fold state,
 * count badges and the VCA labels on the fader. The stack, instrument output and VCA passes follow
 * the same course: settle a colour, the strip's own or that of the head it belongs to, then draw
 * through the shared helpers. Neighbours each paint their own slice, so a bracket looks whole only
 * while the strips agree on its height, which comes from the mute button's position. Section
 * rectangles and fold flags must be up to date before painting.
 */
#include "app/Lang.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"

namespace
{
const juce::Colour badgeFill{0xff1a1a1eu}, lineColour{0xffe6e6eau}, vcaAmber{0xffe0c040u},
    orphanGrey{0xff7a7a80u};
// These ids go to sectionRect and repeat numbers declared in ChannelStripGestures.cpp, so both
// lists must change together.
constexpr int sLatency = 5, sFader = 9;

// siblingColour reports a miss as transparent, so a strip's colour is made opaque before it is
// returned; otherwise a see-through channel colour would pass for no match.
juce::Colour opaque(juce::Colour c)
{
    return c.withAlpha((juce::uint8) 0xFF);
}

// Each channel is cut to five eighths and truncated: 200 becomes 125 and 255 becomes 159.
juce::Colour darkened(juce::Colour c)
{
    auto scale = [](juce::uint8 v) { return (juce::uint8)(v * 0.625); };
    return juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), (juce::uint8) 0xFF);
}

// The two lines run across the strip so that neighbours join up, and a side is drawn only where
// the group ends. With yBottom 200 and inset 4 the lines lie at 9 and 195.
void paintBracket(juce::Graphics& g, int w, int yBottom, int inset, juce::Colour c, bool left, bool right)
{
    const float top = (float) (inset + 5), bottom = (float) (yBottom - inset - 1), W = (float) w;
    g.setColour(c);
    g.drawLine(0.0f, top, W - 1.0f, top, 2.0f);
    g.drawLine(0.0f, bottom, W - 1.0f, bottom, 2.0f);
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    if (left)
    {
        juce::Path p;
        p.startNewSubPath(8.0f, top);
        p.quadraticTo(1.0f, top, 1.0f, top + 7.0f);
        p.lineTo(1.0f, bottom - 7.0f);
        p.quadraticTo(1.0f, bottom, 8.0f, bottom);
        g.strokePath(p, stroke);
    }
    if (right)
    {
        juce::Path p;
        p.startNewSubPath(W - 9.0f, top);
        p.quadraticTo(W - 2.0f, top, W - 2.0f, top + 7.0f);
        p.lineTo(W - 2.0f, bottom - 7.0f);
        p.quadraticTo(W - 2.0f, bottom, W - 9.0f, bottom);
        g.strokePath(p, stroke);
    }
}

// The box is 22 by 18, 4 px in from the right edge. A section 30 high puts it 6 px down; one lower
// than 18 pins it to the top.
juce::Rectangle<int> chevronArea(juce::Rectangle<int> latency)
{
    return {latency.getRight() - 26, latency.getY() + juce::jmax((latency.getHeight() - 18) / 2, 0), 22, 18};
}

void paintChevron(juce::Graphics& g, juce::Rectangle<int> area, bool collapsed)
{
    const float cx = (float) area.getX() + 11.0f, cy = (float) area.getY() + 9.0f;
    juce::Path p;
    if (collapsed)
    {
        p.startNewSubPath(cx - 4.5f, cy + 2.0f);
        p.lineTo(cx, cy - 2.5f);
        p.lineTo(cx + 4.5f, cy + 2.0f);
    }
    else
    {
        p.startNewSubPath(cx - 2.0f, cy - 4.5f);
        p.lineTo(cx + 2.5f, cy);
        p.lineTo(cx - 2.0f, cy + 4.5f);
    }
    g.setColour(lineColour);
    g.strokePath(p, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintCountBadge(juce::Graphics& g, int w, juce::Colour group, int count, juce::Font font)
{
    const juce::Rectangle<float> badge((float) (w - 34), 8.0f, 28.0f, 14.0f);
    g.setColour(darkened(group));
    g.fillRoundedRectangle(badge, 7.0f);
    g.setColour(juce::Colours::white);
    g.setFont(font);
    g.drawText("+" + juce::String(count), badge, juce::Justification::centred, true);
}
} // namespace

ChannelStrip* ChannelStrip::topVcaHead() const
{
    const auto chain = collectVcaChain();
    return chain.empty() ? nullptr : chain.back();
}

// The first strip that satisfies isHead decides; transparent black means none did, and callers
// keep their fallback colour.
juce::Colour ChannelStrip::siblingColour(const std::function<bool(const ChannelStrip&)>& isHead) const
{
    for (auto* s : mixerStrips())
        if (isHead(*s))
            return opaque(s->getColour());
    return juce::Colours::transparentBlack;
}

int ChannelStrip::decorationBottom()
{
    return toggle(Toggle::mute).getBottom() + 4;
}

void ChannelStrip::paintStackDecorations(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (stackHead)
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x12));
        g.fillRect(0, 0, juce::jmax(w - 1, 0), h);
    }
    const int yBottom = decorationBottom();
    for (size_t i = 0; i < stackLevels.size(); ++i)
    {
        const auto& level = stackLevels[i];
        juce::Colour c = orphanGrey;
        if (stackHead && stackOf == level.id)
            c = opaque(getColour());
        else if (const auto found = siblingColour([&](const ChannelStrip& s)
                                                  { return s.stackHead && s.stackOf == level.id; });
                 !found.isTransparent())
            c = found;
        // Each level moves in by 4 px, up to 12: levels 0 to 3 get 0, 4, 8 and 12, and deeper ones
        // share the last inset.
        paintBracket(g, w, yBottom, juce::jmin((int) i, 3) * 4, c, level.first, level.last);
    }
    if (stackHead)
    {
        foldChevron = chevronArea(sectionRect(sLatency));
        paintChevron(g, foldChevron, stackCollapsed);
    }
}

void ChannelStrip::paintOutputsDecorations(juce::Graphics& g)
{
    // A strip inside a stack shows the stack's bracket instead, since both would start at inset 0.
    if (outputsPosition <= 0 || stackOf != 0)
        return;
    juce::Colour c = opaque(getColour());
    if (outputsPosition != 1 && outputsOfInstrument > 0)
        if (const auto found = siblingColour(
                [&](const ChannelStrip& s)
                {
                    return s.outputsPosition == 1 && s.getType() == ChannelType::instrument &&
                           s.getNumber() == outputsOfInstrument;
                });
            !found.isTransparent())
            c = found;
    const int w = getWidth();
    const bool isHead = outputsPosition == 1;
    // The right side closes at position 3, or on the head itself when no output strip stands
    // beside it: folded, or with none to show. A folded head thus gets a closed frame of its own.
    paintBracket(g, w, decorationBottom(), 0, c, isHead,
                 outputsPosition == 3 || (isHead && (vstiCollapsed || instrumentOutputStrips == 0)));
    if (isHead && instrumentOutputStrips > 0)
    {
        paintChevron(g, chevronArea(sectionRect(sLatency)), vstiCollapsed);
        if (vstiCollapsed)
            paintCountBadge(g, w, c, instrumentOutputStrips, juce::Font(10.0f));
    }
}

void ChannelStrip::paintVcaDecorations(juce::Graphics& g)
{
    const int w = getWidth();
    const auto latency = sectionRect(sLatency), fader = sectionRect(sFader);
    // The fader's badges: inset from the sides, their bottom a fixed distance above the fader's.
    auto faderBadge = [&](int inset, int above, float height, juce::Colour text, float fontHeight,
                          const juce::String& label)
    {
        const juce::Rectangle<float> badge((float) (fader.getX() + inset),
                                           (float) (fader.getBottom() - above),
                                           (float) (fader.getWidth() - 2 * inset), height);
        g.setColour(badgeFill);
        g.fillRoundedRectangle(badge, 3.0f);
        g.setColour(text);
        g.setFont(juce::Font(fontHeight, juce::Font::bold));
        g.drawText(label, badge, juce::Justification::centred, false);
    };
    // An offset of 999 or more means there is none to show. This badge ends 21 px above the
    // fader's bottom, just where the FOLDER badge begins, so both fit.
    if (vcaOf > 0 && vcaOffsetDb < 999.0 && !fader.isEmpty())
        faderBadge(4, 34, 13.0f, vcaAmber, 9.0f, "VCA " + juce::String(vcaOffsetDb, 1));
    if (vcaHead && vcaFolder && !fader.isEmpty())
        faderBadge(6, 21, 15.0f, lineColour, 9.5f, Lang::tr("FOLDER"));
    if (vcaPosition > 0)
    {
        juce::Colour c = opaque(getColour());
        if (vcaPosition != 1)
            if (auto* top = topVcaHead())
                c = opaque(top->getColour());
        const bool isHead = vcaPosition == 1;
        paintBracket(g, w, decorationBottom(), 0, c, isHead,
                     vcaPosition == 3 || (isHead && (vcaCollapsed || vcaMemberCount == 0)));
    }
    if (vcaHead)
    {
        paintChevron(g, chevronArea(latency), vcaCollapsed);
        g.setColour(lineColour);
        g.setFont(juce::Font(10.0f));
        // The text stops 8 px short of the chevron: it starts 4 px in and is 38 narrower than the
        // section, while the chevron starts 26 from the right. The leading space is part of the
        // key looked up for translation.
        g.drawText(juce::String(vcaMemberCount) + Lang::tr(vcaMemberCount == 1 ? " channel" : " channels"),
                   juce::Rectangle<int>(latency.getX() + 4, latency.getY(),
                                        juce::jmax(latency.getWidth() - 38, 0),
                                        juce::jmax(latency.getHeight(), 0)),
                   juce::Justification::centredLeft, false);
        if (vcaCollapsed)
            paintCountBadge(g, w, opaque(getColour()), vcaMemberCount, juce::Font(10.0f));
    }
}
