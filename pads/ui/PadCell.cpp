/*
 * Draws one sample pad and turns mouse, menu, file drops and screen reader actions into calls.
 * SamplePads holds the pad's data, and the cell reads it anew through its index at each repaint,
 * keeping for itself just view state such as selection, drag, level and cached images. What
 * concerns a single pad, such as its gain or clearing it, goes straight to the model; what may
 * concern other pads or a dialog goes to the owner through hooks that may be left unset. Menus and
 * file choosers answer later, so their callbacks first check that the cell still exists. The small
 * icon button and fold arrow here are drawn by hand as well.
 */
#include "pads/ui/PadCell.h"

#include "app/AppPaths.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/VellHelp.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadFileActions.h"
#include "pads/ui/PadMenus.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"
#include "setup/KeyCommands.h"

namespace
{
// padColour limits its index to 0 to 7, so the table must keep eight entries.
constexpr juce::uint32 padColourValues[8] = {0xffc0392b, 0xffe67e22, 0xffd4ac0d, 0xff27ae60,
                                             0xff16a085, 0xff2980b9, 0xff8e44ad, 0xffc2185b};
// The colours of the 16 places of a bank when a pad has none of its own.
constexpr int positionColours[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 4, 6, 1, 3, 5, 7};

constexpr int dragThreshold = 8;

// Comparing the positions keeps a dot in a folder name from counting. With neither dot nor slash
// both are -1 and the result is empty.
juce::String extensionOf(const juce::String& path)
{
    const int dot = path.lastIndexOfChar('.');
    const int slash = juce::jmax(path.lastIndexOfChar('\\'), path.lastIndexOfChar('/'));
    return dot > slash ? path.substring(dot) : juce::String();
}
} // namespace

juce::Colour padColour(int colourIndex)
{
    return juce::Colour(padColourValues[juce::jlimit(0, 7, colourIndex)]);
}

// A colour from 0 to 7 set on the pad wins; any other value falls back to the place in the bank.
// The pad with index 25 is at place 9, which has colour 2.
juce::Colour padDisplayColour(const SamplePads& pads, int index)
{
    const int own = pads.pad(juce::jlimit(0, SamplePads::numPads - 1, index)).colour;
    return padColour(own >= 0 && own < 8 ? own : positionColours[index % 16]);
}

// Works out the path and nothing more; the file is neither created nor looked for here.
juce::File padWaveMarkerFile()
{
    return AppPaths::get().productDataFolder.getChildFile("padwave_shown");
}

PadIconButton::PadIconButton(int k, const juce::String& title, const juce::String& tooltip)
    : juce::Button(title), kind(k)
{
    setTexts(title, tooltip);
    setWantsKeyboardFocus(true);
}

// The tooltip text doubles as the description, so a screen reader gets what the mouse pointer
// shows.
void PadIconButton::setTexts(const juce::String& title, const juce::String& tooltip)
{
    setTitle(title);
    setDescription(tooltip);
    setTooltip(tooltip);
}

// Picture and texts change together, so a button that switches between two jobs is not announced
// by its former name.
void PadIconButton::setIcon(int newKind, const juce::String& title, const juce::String& tooltip)
{
    kind = newKind;
    setTexts(title, tooltip);
    repaint();
}

// A right press is kept from juce::Button, so it does not push the button down; without a hook it
// does nothing.
void PadIconButton::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick(e);
        return;
    }
    juce::Button::mouseDown(e);
}

// The icon is drawn around the centre at a fixed size, whatever the size of the button. Filled
// icons paint themselves and return; the others add lines to p, which is stroked once at the end.
// An unknown kind shows just the hover background.
void PadIconButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds().toFloat();
    if (down || highlighted)
    {
        g.setColour(juce::Colours::white.withAlpha(down ? 0.16f : 0.09f));
        g.fillRoundedRectangle(area, 5.0f);
    }
    const float cx = area.getWidth() / 2.0f, cy = area.getHeight() / 2.0f;
    g.setColour(highlighted ? Theme::textNormal : Theme::textDim);
    const juce::PathStrokeType stroke(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path p;
    auto line = [&p](float x1, float y1, float x2, float y2)
    {
        p.startNewSubPath(x1, y1);
        p.lineTo(x2, y2);
    };
    switch (kind)
    {
        case stop:
            g.fillRoundedRectangle(cx - 5.0f, cy - 5.0f, 10.0f, 10.0f, 1.5f);
            return;
        case more:
            for (float dx : {-5.0f, 0.0f, 5.0f})
                g.fillEllipse(cx + dx - 1.3f, cy - 1.3f, 2.6f, 2.6f);
            return;
        case pin:
        case unpin:
            p.addRoundedRectangle(cx - 3.0f, cy - 7.0f, 6.0f, 8.0f, 1.5f);
            line(cx - 5.5f, cy + 1.0f, cx + 5.5f, cy + 1.0f);
            line(cx, cy + 1.0f, cx, cy + 7.0f);
            // The unpin icon is the pin with a stroke across it.
            if (kind == unpin)
                line(cx - 7.0f, cy - 7.0f, cx + 7.0f, cy + 7.0f);
            break;
        case hide:
            line(cx - 4.5f, cy - 4.5f, cx + 4.5f, cy + 4.5f);
            line(cx + 4.5f, cy - 4.5f, cx - 4.5f, cy + 4.5f);
            break;
        case editor:
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    p.addRoundedRectangle(cx - 6.0f + 7.0f * (float) i, cy - 6.0f + 7.0f * (float) j, 5.0f,
                                          5.0f, 1.0f);
            break;
        case source:
            p.startNewSubPath(cx - 4.0f, cy - 2.0f);
            p.lineTo(cx, cy + 2.0f);
            p.lineTo(cx + 4.0f, cy - 2.0f);
            break;
        case undo:
        case redo:
        {
            // One arrow serves both: m mirrors it around the centre. For undo the tip is at cx -
            // 4, pointing left; for redo at cx + 4, pointing right.
            const float m = kind == redo ? -1.0f : 1.0f;
            p.startNewSubPath(cx + m * 5.0f, cy + 4.0f);
            p.lineTo(cx + m * 5.0f, cy - 1.0f);
            p.lineTo(cx - m * 4.0f, cy - 1.0f);
            p.startNewSubPath(cx - m * 1.0f, cy - 4.5f);
            p.lineTo(cx - m * 4.0f, cy - 1.0f);
            p.lineTo(cx - m * 1.0f, cy + 2.5f);
            break;
        }
        case listing:
            for (float y : {cy - 4.0f, cy, cy + 4.0f})
                line(cx - 6.0f, y, cx + 6.0f, y);
            break;
        default:
            return;
    }
    g.strokePath(p, stroke);
}

FoldArrow::FoldArrow() : juce::Button({}) {}

void FoldArrow::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    juce::Path p;
    // Folded points right, open points down.
    if (folded)
        p.addTriangle(cx - 3.0f, cy - 5.0f, cx - 3.0f, cy + 5.0f, cx + 4.0f, cy);
    else
        p.addTriangle(cx - 5.0f, cy - 3.0f, cx + 5.0f, cy - 3.0f, cx, cy + 4.0f);
    g.setColour(highlighted ? Theme::textBright : Theme::textNormal);
    g.fillPath(p);
}

// The index stays with the cell, and each hook passes it on so the owner knows which pad is meant.
// The knob's callbacks are set before refreshGain gives it its first value.
PadCell::PadCell(SamplePads& model, int padIndex)
    : pads(model), index(padIndex), gainKnob(SamplePads::minGainDb, SamplePads::maxGainDb, 0.0f)
{
    gainKnob.onValueChange = [this](float db)
    {
        // refreshGain is moving the knob to the model's value; writing that back would make a mere
        // display update look like a change by the user.
        if (settingGain)
            return;
        pads.setPadGainDb(index, db);
        repaint();
    };
    // The movement itself goes to the owner, apart from the new value that onValueChange stores.
    gainKnob.onDelta = [this](float delta)
    {
        if (onGainDelta)
            onGainDelta(index, delta);
    };
    gainKnob.onResetToDefault = [this]
    {
        if (onGainReset)
            onGainReset(index);
    };
    gainKnob.onRightClick = [this]
    {
        // Without a registry to be found from this cell there is no menu. The command name carries
        // the index counted from 0, such as "pads/gain3".
        if (auto* commands = CommandRegistry::of(*this))
            FaderMidi::showMenuAtMouse(*commands, "pads/gain" + juce::String(index),
                                       FaderMidi::learnOutlineFor(gainKnob));
    };
    gainKnob.setTitle(Lang::tr("Pad ") + SamplePads::padLabel(index) + Lang::tr(" volume"));
    gainKnob.setTooltip(VellHelp::text("h.pad.gain"));
    addAndMakeVisible(gainKnob);
    refreshGain();
    updateAccessibleTexts();
}

PadCell::~PadCell() = default;

bool PadCell::hasSample() const noexcept
{
    return pads.pad(index).sample.load() != nullptr;
}

// Takes the gain from the model to the knob, for changes made elsewhere.
void PadCell::refreshGain()
{
    settingGain = true;
    gainKnob.setValue(pads.pad(index).gainDb);
    settingGain = false;
    repaint();
}

void PadCell::refreshGainIfChanged()
{
    // Differences up to 0.05 dB are ignored, so rounding in the knob does not cause endless
    // refreshes: -6.00 against -6.04 stays, -6.00 against -6.10 is refreshed.
    if (std::abs(gainKnob.getValue() - pads.pad(index).gainDb) > 0.05f)
        refreshGain();
}

// Puts into words what the cell shows in colours and badges. A negative note or CC means none,
// while CC 0 is a real one; for key and choke group 0 means none.
void PadCell::updateAccessibleTexts()
{
    const auto& pad = pads.pad(index);
    auto title = Lang::tr("Pad ") + SamplePads::padLabel(index);
    title << (hasSample() ? ", " + pad.name : juce::String(", empty"));

    juce::String description;
    const int note = pad.note.load();
    if (note < 0)
        description << "No MIDI note";
    else
        description << Lang::tr("MIDI note ") << note << " "
                    << juce::MidiMessage::getMidiNoteName(note, true, true, 3);
    if (const int cc = pad.cc.load(); cc >= 0)
        description << ", CC " << cc;
    if (pad.key != 0)
        description << ", key " << KeyCommands::keyPressText(juce::KeyPress(pad.key));
    if (const int choke = pad.choke.load(); choke > 0)
        description << Lang::tr(", choke group ") << choke;
    if (selected)
        description << Lang::tr(", selected");

    // paint calls this on each repaint, so texts that have not changed are left alone.
    if (getTitle() != title)
        setTitle(title);
    if (getDescription() != description)
        setDescription(description);
}

// Shared by the mouse and the screen reader's press action. The owner hears of the press first,
// then the pad sounds; an empty pad is still reported, so it can be selected.
void PadCell::pressAndPlay(const juce::ModifierKeys& mods)
{
    if (onPressed)
        onPressed(index, mods);
    // A click plays at once, also when it turns into a drag.
    if (hasSample())
        pads.trigger(index, 1.0f);
}

void PadCell::mouseDown(const juce::MouseEvent& e)
{
    // A press above the top edge is not meant for this cell; mouseDrag tests the same starting
    // point to ignore the rest of the gesture.
    if (e.position.y < 0.0f)
        return;
    if (e.mods.isPopupMenu())
    {
        // The pad is reported before its menu opens, but not played.
        if (onPressed)
            onPressed(index, e.mods);
        showMenu();
        return;
    }
    dragging = false;
    pressAndPlay(e.mods);
}

void PadCell::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || e.mouseDownPosition.y < 0.0f)
        return;
    // Small tremors of the hand stay a click: a distance that rounds to 8 is not a drag yet, 9 is.
    // Once begun, the drag goes on even if the pointer comes back.
    if (!dragging && juce::roundToInt(e.position.getDistanceFrom(e.mouseDownPosition)) > dragThreshold)
    {
        dragging = true;
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
    if (dragging && onDragMove)
        onDragMove(index, e.getScreenPosition());
}

void PadCell::mouseUp(const juce::MouseEvent& e)
{
    // A plain click has nothing left to do, because the pad already sounded on mouseDown.
    if (!dragging)
        return;
    dragging = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    if (onDragEnd)
        onDragEnd(index, e.getScreenPosition());
}

namespace
{
/** The lit body of a loaded pad: case, shadow, colour, gloss, top edge and lower shade. */
void paintPadBody(juce::Graphics& g, juce::Colour c, bool playing, float w, float h)
{
    const auto base = playing ? c.brighter(0.25f) : c;
    // A playing pad sits 1.5 pixels lower and loses its shadow, which makes it look pressed in.
    const float inset = playing ? 3.0f : 1.5f;
    // Cells narrower than the border would give negative sizes; they are held at zero.
    const float bw = juce::jmax(w - 3.0f, 0.0f), bh = juce::jmax(h - 3.0f, 0.0f);
    const juce::Rectangle<float> body(1.5f, inset, bw, bh);
    g.setColour(juce::Colour(0xff0b0b0c));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 10.0f);
    if (!playing)
    {
        g.setColour(juce::Colours::black.withAlpha((juce::uint8) 115));
        g.fillRoundedRectangle(1.5f, 3.5f, bw, bh, 9.0f);
    }
    g.setGradientFill(juce::ColourGradient(base.interpolatedWith(juce::Colours::white, 0.06f), 0.0f, inset,
                                           base.interpolatedWith(juce::Colours::black, 0.30f), 0.0f,
                                           inset + bh, false));
    g.fillRoundedRectangle(body, 9.0f);
    // The gloss is a radial gradient centred 28% down the body and fading out at 95%, so for a
    // body 100 high its radius is 67.
    const float gx = bw / 2.0f + 1.5f;
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(playing ? 0.16f : 0.22f), gx,
                                           inset + 0.28f * bh, juce::Colours::white.withAlpha(0.0f), gx,
                                           inset + 0.95f * bh, true));
    g.fillRoundedRectangle(body, 9.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 71));
    g.drawLine(10.5f, inset + 1.0f, w - 10.5f, inset + 1.0f, 1.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.0f), 0.0f, inset + bh - 9.0f,
                                           juce::Colours::black.withAlpha(playing ? 0.2f : 0.35f), 0.0f,
                                           inset + bh, false));
    g.fillRoundedRectangle(body, 9.0f);
}
} // namespace

// Draws the body from an image that is made anew only when something it depends on has changed.
// Anything new that paintPadBody comes to depend on must join the comparison, or a stale picture
// stays on screen.
void PadCell::paintCachedBody(juce::Graphics& g, juce::Colour c)
{
    // The gradients are the costly part of a repaint; the level bar repaints a playing cell on every tick.
    const float scale = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // The playing and the resting look have an image each, so switching between them on every hit
    // costs no redraw of the gradients.
    auto& cache = bodies[playing ? 1 : 0];
    if (cache.image.isNull() || cache.colour != c || cache.width != getWidth() ||
        cache.height != getHeight() || cache.scale != scale)
    {
        cache.colour = c;
        cache.width = getWidth();
        cache.height = getHeight();
        cache.scale = scale;
        // The image is made in physical pixels to stay sharp: a cell of 100 by 80 at scale 1.5
        // gets 150 by 120. It is drawn back at 1 / 1.5. The minimum of 1 keeps a cell without size
        // from asking for an empty image.
        cache.image =
            juce::Image(juce::Image::ARGB, juce::jmax(1, (int) std::ceil((float) getWidth() * scale)),
                        juce::jmax(1, (int) std::ceil((float) getHeight() * scale)), true);
        juce::Graphics ig(cache.image);
        ig.addTransform(juce::AffineTransform::scale(scale));
        paintPadBody(ig, c, playing, (float) getWidth(), (float) juce::jmax(0, getHeight()));
    }
    if (scale == 1.0f)
        g.drawImageAt(cache.image, 0, 0);
    else
        g.drawImageTransformed(cache.image, juce::AffineTransform::scale(1.0f / scale));
}

// Layers go from back to front: body, outline, number, key badge, name or hint, level bar. The
// knob is a child and comes after all of them; paintOverChildren goes on top of that.
void PadCell::paint(juce::Graphics& g)
{
    updateAccessibleTexts();
    const float w = (float) getWidth(), h = (float) juce::jmax(0, getHeight());
    const auto c = padDisplayColour(pads, index);
    const bool loaded = hasSample();
    const auto& pad = pads.pad(index);

    if (loaded)
        paintCachedBody(g, c);
    else
    {
        g.setColour(juce::Colour(0xff212126));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 7.0f);
    }

    const juce::Rectangle<float> outline(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f));
    // The selection outline takes the place of the dashed one. Within a selection the current pad
    // stands out by a fuller, thicker line.
    if (selected)
    {
        g.setColour(Theme::accentBlue.withAlpha(current ? 1.0f : 0.65f));
        g.drawRoundedRectangle(outline, loaded ? 10.0f : 7.0f, current ? 1.8f : 1.4f);
    }
    else if (!loaded)
    {
        juce::Path p;
        p.addRoundedRectangle(outline, 7.0f);
        juce::Path dashed;
        const float dashes[] = {4.0f, 4.0f};
        juce::PathStrokeType(1.0f).createDashedStroke(dashed, p, dashes, 2);
        g.setColour(juce::Colour(0xff3d3d46));
        g.fillPath(dashed);
    }

    g.setFont(juce::Font(13.0f, loaded ? juce::Font::bold : juce::Font::plain));
    g.setColour(loaded ? juce::Colours::white.withAlpha((juce::uint8) 235)
                       : Theme::textDim.withAlpha((juce::uint8) 204));
    // Numbers count from 1 within the bank, so index 17 shows 2.
    g.drawText(juce::String(index % 16 + 1),
               juce::Rectangle<float>(14.0f, 7.0f, juce::jmax(w - 28.0f, 0.0f), juce::jmax(h - 14.0f, 0.0f)),
               juce::Justification::topLeft, false);

    if (pad.key != 0)
    {
        const auto text = KeyCommands::keyPressText(juce::KeyPress(pad.key));
        const juce::Font badgeFont(12.0f);
        const float bwid = keyBadgeWidth(text);
        // The badge is anchored on the right, 9 pixels from the edge, and grows to the left with
        // its text.
        const float x = w - 9.0f - bwid;
        g.setColour(loaded ? juce::Colours::white.withAlpha((juce::uint8) 115) : juce::Colour(0xff4a4a54));
        g.drawRoundedRectangle(x + 0.5f, 8.5f, bwid - 1.0f, 18.0f, 4.0f, 1.0f);
        g.setFont(badgeFont);
        g.setColour(loaded ? juce::Colours::white.withAlpha((juce::uint8) 217) : Theme::textDim);
        g.drawText(text, juce::Rectangle<float>((float) juce::roundToInt(x), 8.0f, bwid, 19.0f),
                   juce::Justification::centred, false);
    }

    if (!loaded)
    {
        g.setFont(juce::Font(13.0f));
        g.setColour(Theme::textDim.withAlpha((juce::uint8) 204));
        g.drawText(Lang::tr("Drop sample"), getLocalBounds(), juce::Justification::centred, true);
    }
    else
    {
        g.setFont(juce::Font(14.0f, juce::Font::bold));
        // The name starts at 14 and ends 40 pixels before the right edge, clear of the knob, whose
        // left side is 30 pixels from it.
        const int iw = getWidth() - 54, ih = getHeight();
        // The same text one pixel lower in dark gives a shadow that keeps the white name readable
        // on light colours.
        g.setColour(juce::Colours::black.withAlpha((juce::uint8) 140));
        g.drawFittedText(pad.name, 14, ih - 47, iw, 38, juce::Justification::bottomLeft, 2, 0.9f);
        g.setColour(juce::Colours::white);
        g.drawFittedText(pad.name, 14, ih - 48, iw, 38, juce::Justification::bottomLeft, 2, 0.9f);
    }

    if (level > 0.002f)
    {
        g.setColour(loaded ? juce::Colours::white.withAlpha((juce::uint8) 217) : c.brighter(0.4f));
        // The bar has 10 pixels of margin on each side: a cell 120 wide at level 0.5 shows 50
        // pixels. Levels above 1 are cut so it stays inside.
        g.fillRect(10.0f, h - 5.0f, (w - 20.0f) * juce::jlimit(0.0f, 1.0f, level), 2.0f);
    }
}

float PadCell::keyBadgeWidth(const juce::String& keyText)
{
    // Measures in the same 12 point font that paint uses for the badge; the two must change
    // together. A text 12.3 wide gives 13 + 10 = 23, while one of 8 gets the minimum of 22.
    return juce::jmax(22.0f, std::ceil(juce::Font(12.0f).getStringWidthFloat(keyText)) + 10.0f);
}

// Drag and drop marks go over the knob too, so the whole cell reads as the target.
void PadCell::paintOverChildren(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (dragTarget)
    {
        g.setColour(Theme::accentBlue);
        g.drawRoundedRectangle(1.0f, 1.0f, juce::jmax(w - 2.0f, 0.0f), juce::jmax(h - 2.0f, 0.0f), 6.0f,
                               3.0f);
    }
    if (dropHover)
    {
        g.setColour(Theme::accentBlue.withAlpha((juce::uint8) 89));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    }
}

void PadCell::resized()
{
    // 22 by 22 pixels with 8 left over to the right and below; the width of the name in paint
    // allows for this.
    gainKnob.setBounds(getWidth() - 30, getHeight() - 30, 22, 22);
}

std::unique_ptr<juce::AccessibilityHandler> PadCell::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    // The same path as a mouse click without modifier keys, so the pad is reported and played.
    actions.addAction(juce::AccessibilityActionType::press, [this] { pressAndPlay({}); });
    actions.addAction(juce::AccessibilityActionType::showMenu, [this] { showMenu(); });
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::button,
                                                        std::move(actions));
}

// The menu returns at once and answers later, when the cell may be gone. A result of 0 means it
// was closed without a choice.
void PadCell::showMenu()
{
    juce::Component::SafePointer<PadCell> safe(this);
    PadMenus::buildPadMenu(pads, index, false)
        .showMenuAsync(PadMenus::bigMenuOptions(),
                       [safe](int result)
                       {
                           if (safe != nullptr && result > 0)
                               safe->handleMenuResult(result);
                       });
}

// Handles the choices that need the cell or its owner; the rest go to PadMenus, which says whether
// the pad changed and needs a repaint.
void PadCell::handleMenuResult(int result)
{
    const auto call = [this](const std::function<void(int)>& hook)
    {
        if (hook)
            hook(index);
    };
    switch (result)
    {
        case PadMenus::loadSample:
        {
            juce::Component::SafePointer<PadCell> safe(this);
            // The chooser also answers later, so the cell and its hook are checked again at that
            // moment.
            PadFiles::chooseSample(*this, chooser,
                                   [safe](const juce::Array<juce::File>& files)
                                   {
                                       if (safe != nullptr && safe->onLoadFiles)
                                           safe->onLoadFiles(safe->index, files);
                                   });
            break;
        }
        case PadMenus::importFromHere:
            // The empty list tells the owner that no folders were named, unlike the import from a
            // drop.
            if (onImportFolders)
                onImportFolders(index, {});
            break;
        case PadMenus::clearPad:
            pads.clearPad(index);
            // The knob keeps its own value, so it has to be brought back in line with the cleared
            // pad.
            refreshGain();
            break;
        case PadMenus::autoTrim:
            pads.autoTrim(index);
            repaint();
            // The pad is reported as pressed without modifiers but not played, as this calls the
            // hook directly and not pressAndPlay.
            if (onPressed)
                onPressed(index, {});
            break;
        case PadMenus::renameFile:
            call(onRename);
            break;
        case PadMenus::midiLearn:
            call(onMidiLearn);
            break;
        case PadMenus::keyLearn:
            call(onKeyLearn);
            break;
        case PadMenus::clearKey:
            call(onClearKey);
            break;
        default:
            if (PadMenus::applyPadMenuResult(pads, index, result))
                repaint();
            break;
    }
}

// isFolder is set on every path, so callers can rely on it after a true. Files are judged by
// existence and extension; whether the content decodes shows only on loading.
bool PadCell::isDroppable(const juce::String& path, bool& isFolder) const
{
    const juce::File f(path);
    isFolder = f.isDirectory();
    if (isFolder)
        return true;
    const auto ext = extensionOf(path);
    return ext.isNotEmpty() && f.existsAsFile() &&
           pads.formatManager().findFormatForFileExtension(ext) != nullptr;
}

bool PadCell::isInterestedInFileDrag(const juce::StringArray& files)
{
    bool folder = false;
    // One usable item is enough to accept the drag; filesDropped leaves out the others.
    for (const auto& path : files)
        if (isDroppable(path, folder))
            return true;
    return false;
}

void PadCell::fileDragEnter(const juce::StringArray&, int, int)
{
    dropHover = true;
    repaint();
}

void PadCell::fileDragExit(const juce::StringArray&)
{
    dropHover = false;
    repaint();
}

void PadCell::filesDropped(const juce::StringArray& files, int, int)
{
    juce::Array<juce::File> audio, folders;
    for (const auto& path : files)
    {
        bool folder = false;
        if (isDroppable(path, folder))
            (folder ? folders : audio).add(juce::File(path));
    }
    // A folder in the drop makes it an import; loose files beside it are left to that.
    if (!folders.isEmpty())
    {
        if (onImportFolders)
            onImportFolders(index, folders);
    }
    else if (onLoadFiles)
        onLoadFiles(index, audio);
    // A drop ends the hover just as leaving the cell does, so the highlight has to be taken off
    // here too.
    dropHover = false;
    repaint();
}

juce::String PadCell::getTooltip()
{
    return VellHelp::text("h.pad.cell");
}
