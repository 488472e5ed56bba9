/*
 * Draws the transport keys and caption switches in code and adds right-click menus and screen
 * reader actions to the keys. A key's paint combines the toggle state, the mouse state and two
 * component properties into a raised or sunk face, then passes that face's centre and size to the
 * symbol painter, so the symbol moves with the face. Properties and the clock are read afresh on
 * each paint, and setting a property does not repaint by itself, so the owner must ask for that.
 * Right clicks are caught both on press and on release, before the base button can count them as
 * clicks.
 */
#include "player/ui/ProKey.h"

#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"

namespace RecorderUi
{
namespace
{
juce::Path triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.addTriangle(x1, y1, x2, y2, x3, y3);
    return p;
}

/** A filled arrowhead with its base on x, from y - a to y + a, and its tip `length` away (negative:
    pointing left). */
juce::Path arrowhead(float x, float y, float a, float length)
{
    return triangle(x, y - a, x, y + a, x + length, y);
}

// All shapes are laid out around (cx, cy) in multiples of s. Kinds up to 6 are collected in one
// path and filled white, ignoring `toggled`; 7 is the loop, and anything higher draws the shuffle.
void paintSymbol(juce::Graphics& g, int kind, bool toggled, float cx, float cy, float s, float alpha)
{
    if (kind <= 6)
    {
        juce::Path p;
        switch (kind)
        {
            case 0:
                // With s = 10 the bar runs from 13 to 9.5 left of the centre and the triangle's
                // tip ends 7 left of it, which keeps a gap of 2.5 between them.
                p.addRectangle(cx - 1.3f * s, cy - s, 0.35f * s, 2.0f * s);
                p.addPath(triangle(cx + 0.8f * s, cy - s, cx + 0.8f * s, cy + s, cx - 0.7f * s, cy));
                break;
            case 1:
                p.addPath(
                    triangle(cx - 0.3f * s, cy - 0.8f * s, cx - 0.3f * s, cy + 0.8f * s, cx - 1.5f * s, cy));
                p.addPath(
                    triangle(cx + 0.9f * s, cy - 0.8f * s, cx + 0.9f * s, cy + 0.8f * s, cx - 0.3f * s, cy));
                break;
            case 2:
                p.addRoundedRectangle(cx - 0.85f * s, cy - 0.85f * s, 1.7f * s, 1.7f * s, 1.5f);
                break;
            case 3:
                p.addPath(
                    triangle(cx - 0.7f * s, cy - 1.1f * s, cx - 0.7f * s, cy + 1.1f * s, cx + 0.95f * s, cy));
                break;
            case 4:
                p.addEllipse(cx - 0.95f * s, cy - 0.95f * s, 1.9f * s, 1.9f * s);
                break;
            case 5:
                p.addPath(triangle(cx - 1.2f * s, cy - 0.8f * s, cx - 1.2f * s, cy + 0.8f * s, cx, cy));
                p.addPath(triangle(cx, cy - 0.8f * s, cx, cy + 0.8f * s, cx + 1.2f * s, cy));
                break;
            default:
                p.addPath(triangle(cx - 0.9f * s, cy - s, cx - 0.9f * s, cy + s, cx + 0.6f * s, cy));
                p.addRectangle(cx + 0.95f * s, cy - s, 0.35f * s, 2.0f * s);
                break;
        }
        g.setColour(juce::Colours::white.withAlpha(alpha));
        g.fillPath(p);
        return;
    }
    // The floor keeps the lines visible on small keys: it applies below s = 5, where 0.28 * s
    // would drop under 1.4.
    const float lw = juce::jmax(0.28f * s, 1.4f);
    const float a = 0.55f * s;
    g.setColour(
        (toggled ? Theme::meterGreen.brighter(0.5f) : juce::Colours::white).withMultipliedAlpha(alpha));
    const juce::PathStrokeType stroke(lw, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    juce::Path lines, heads;
    if (kind == 7)
    {
        lines.addRoundedRectangle(cx - 1.25f * s, cy - 0.75f * s, 2.5f * s, 1.5f * s, 0.5f * s);
        // The top head points right and the bottom one left, so the loop reads as running
        // clockwise. The heads go into their own path because they are filled while the lines are
        // stroked.
        heads.addPath(arrowhead(cx + 0.05f * s, cy - 0.75f * s, a, 1.4f * a));
        heads.addPath(arrowhead(cx - 0.05f * s, cy + 0.75f * s, a, -1.4f * a));
    }
    else
    {
        // The lines stop at x1, where the heads have their base; the tips lie 1.4 * 0.55 * s =
        // 0.77 s further right, at 1.62 s from the centre.
        const float x0 = cx - 1.3f * s, x1 = cx + 0.85f * s, yt = cy - 0.75f * s, yb = cy + 0.75f * s;
        const float d = 0.45f * s;
        lines.startNewSubPath(x0, yt);
        lines.lineTo(x0 + d, yt);
        lines.lineTo(x1 - d, yb);
        lines.lineTo(x1, yb);
        lines.startNewSubPath(x0, yb);
        lines.lineTo(x0 + d, yb);
        lines.lineTo(x1 - d, yt);
        lines.lineTo(x1, yt);
        heads.addPath(arrowhead(x1, yt, a, 1.4f * a));
        heads.addPath(arrowhead(x1, yb, a, 1.4f * a));
    }
    g.strokePath(lines, stroke);
    g.fillPath(heads);
}

juce::ColourGradient vertical(juce::Colour top, float y0, juce::Colour bottom, float y1)
{
    // Both points share x = 0, so the colour changes with y alone and the key's width plays no
    // part.
    return juce::ColourGradient(top, 0.0f, y0, bottom, 0.0f, y1, false);
}
} // namespace

/** The key for screen readers: a button, with a second action that opens its menu when it has one. */
class ProKey::Handler : public juce::AccessibilityHandler
{
public:
    // The base class takes the actions while it is being constructed, before `key` is set.
    // actionsFor is therefore static and gets the key as its argument.
    explicit Handler(ProKey& keyToUse)
        : juce::AccessibilityHandler(keyToUse, juce::AccessibilityRole::button, actionsFor(keyToUse)),
          key(keyToUse)
    {
    }

    juce::String getTitle() const override
    {
        const auto title = key.getTitle();
        return title.isNotEmpty() ? title : key.getButtonText();
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState();
        // A key whose toggle state is set by its owner, not by clicks, is reported as checkable
        // only while it is on; otherwise it reads as a plain button.
        if (key.getClickingTogglesState() || key.getToggleState())
        {
            state = state.withCheckable();
            if (key.getToggleState())
                state = state.withChecked();
        }
        return state;
    }

private:
    static juce::AccessibilityActions actionsFor(ProKey& key)
    {
        // The actions are held as callbacks that may run after the key is gone, so they hold a
        // weak pointer and test it first.
        juce::Component::SafePointer<ProKey> weak(&key);
        auto actions = juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                                              [weak]
                                                              {
                                                                  if (weak != nullptr)
                                                                      weak->triggerClick();
                                                              });
        // The menu action is offered only if a menu exists at this moment. The callback tests
        // onMenu again, since it may have been emptied since.
        if (key.onMenu)
            actions.addAction(juce::AccessibilityActionType::showMenu,
                              [weak]
                              {
                                  if (weak != nullptr && weak->onMenu)
                                      weak->onMenu();
                              });
        return actions;
    }

    ProKey& key;
};

ProKey::ProKey(int kindNumber, const juce::String& name) : symbol(kindNumber)
{
    setName(name);
    setTitle(name);
    setWantsKeyboardFocus(true);
    // The keys can be reached with the keyboard, but a mouse click leaves the focus where it was,
    // for instance in a text box.
    setMouseClickGrabsKeyboardFocus(false);
}

void ProKey::setRepeatWhileHeld(int firstMs, int everyMs)
{
    // No minimum delay is passed, so the repeat keeps an even pace instead of speeding up while
    // the key is held.
    setRepeatSpeed(firstMs, everyMs);
}

void ProKey::setMenuHandler(std::function<void()> handler)
{
    onMenu = std::move(handler);
    // An existing accessibility handler keeps the action list it was built with. Dropping it makes
    // the next one read the new onMenu, so a menu set later should come through here and not by
    // writing the field.
    invalidateAccessibilityHandler();
}

void ProKey::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        // onMenu takes precedence over the learn menu. With a learnId but no learnCommands the
        // click is swallowed without a menu; with neither, a right click goes on to the base class
        // like any other press.
        if (onMenu)
        {
            onMenu();
            return;
        }
        if (learnId.isNotEmpty())
        {
            if (learnCommands != nullptr)
                FaderMidi::showMenuAtMouse(*learnCommands, learnId, FaderMidi::learnOutlineFor(*this));
            return;
        }
    }
    juce::TextButton::mouseDown(e);
}

void ProKey::mouseUp(const juce::MouseEvent& e)
{
    // Must match the conditions in mouseDown: the base class never saw the press of a right click
    // handled there, so it must not see the release either.
    if (e.mods.isPopupMenu() && (onMenu || learnId.isNotEmpty()))
        return;
    juce::TextButton::mouseUp(e);
}

std::unique_ptr<juce::AccessibilityHandler> ProKey::createAccessibilityHandler()
{
    return std::make_unique<Handler>(*this);
}

void ProKey::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // A running take shows as the record key held in.
    const bool toggled = getToggleState() || (symbol == 4 && (bool) getProperties()["recording"]);
    const float width = (float) getWidth(), height = (float) getHeight();
    // The face is inset by one pixel on each side, and the clamp keeps the sizes from going
    // negative while the key has no size yet.
    const float w = juce::jmax(0.0f, width - 2.0f), h = juce::jmax(0.0f, height - 2.0f);
    const bool enabled =
        isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
    const float e = enabled ? 1.0f : 0.4f;

    auto c = symbol == 3 ? Theme::meterGreen.darker(0.15f)
                         : (symbol == 4 ? Theme::muteRed : Theme::buttonBg.brighter(0.1f));
    // Top and height of the face, which the glow, symbol and lamp below build on. In a key 40
    // high, h is 38: the raised face spans 1 to 39, the sunk one 2.5 to 39, so only the top edge
    // moves.
    float t = 1.0f, f = h;
    if (!toggled && !down)
    {
        if (highlighted)
            c = c.brighter(0.1f);
        auto face = vertical(c.brighter(0.35f), 1.0f, c.darker(0.3f), height - 1.0f);
        // Two stops close together around the middle make a sharp step in brightness, which reads
        // as a glossy edge.
        face.addColour(0.48, c);
        face.addColour(0.52, c.darker(0.12f));
        g.setGradientFill(face);
        // Opacity applies to the current fill, so it has to follow the gradient; setting a new
        // fill would discard it.
        g.setOpacity(e);
        g.fillRoundedRectangle(1.0f, 1.0f, w, h, 7.0f);
        g.setOpacity(1.0f);
        g.setColour(Theme::buttonBorder.withMultipliedAlpha(e));
        g.drawRoundedRectangle(1.0f, 1.0f, w, h, 7.0f, 1.0f);
        g.setColour(juce::Colours::white.withAlpha(0.15f * e));
        g.fillRoundedRectangle(4.0f, 3.0f, w - 6.0f, 0.42f * h, 5.0f);
    }
    else
    {
        // A key that is switched on is darkened less than one under the mouse button, so pressing
        // a lit key still shows.
        c = toggled && !down ? c.darker(0.12f) : c.darker(0.25f);
        g.setColour(juce::Colours::black.withAlpha(0.45f * e));
        // Fills the full raised outline first; the part the sunk face leaves uncovered, 1.5 pixels
        // at the top, stays visible as a dark gap.
        g.fillRoundedRectangle(1.0f, 1.0f, w, h, 7.0f);
        t = 2.5f;
        f = juce::jmax(0.0f, h - 1.5f);
        auto face = vertical(c.darker(0.35f), t, c.brighter(0.08f), t + f);
        face.addColour(0.5, c);
        g.setGradientFill(face);
        g.setOpacity(e);
        g.fillRoundedRectangle(1.0f, t, w, f, 7.0f);
        g.setOpacity(1.0f);
        // A shadow cast from the upper rim, fading out over the top 35 percent of the face.
        g.setGradientFill(vertical(juce::Colours::black.withAlpha(0.45f * e), t,
                                   juce::Colours::transparentBlack, t + 0.35f * f));
        g.fillRoundedRectangle(1.0f, t, w, f, 7.0f);
        g.setColour(juce::Colours::black.withAlpha(0.7f * e));
        g.drawRoundedRectangle(1.0f, t, w, f, 7.0f, 1.2f);
        g.setColour(juce::Colours::white.withAlpha(0.12f * e));
        g.drawLine(7.0f, f + 2.0f, w - 5.0f, f + 2.0f, 1.0f);
    }

    // Play glows while it plays; record blinks once a second while it records.
    const bool blinkOn = (juce::Time::getMillisecondCounter() / 500) % 2 == 0;
    // Blinking follows the clock at paint time: 1200 ms gives 2, even and lit, and 1700 ms gives
    // 3, odd and dark. It shows only if the key is repainted at least every half second.
    if (toggled && (symbol == 3 || (symbol == 4 && blinkOn)))
    {
        g.setColour(c.withAlpha(0.5f * e));
        g.drawRoundedRectangle(0.0f, t - 1.0f, w + 2.0f, f + 2.0f, 8.0f, 2.0f);
    }

    // s is 0.3 of the smaller side, so even the widest reach, the shuffle's 1.62 s, comes to 0.486
    // of that side and stays within the face.
    paintSymbol(g, symbol, toggled, 1.0f + w / 2.0f, t + f / 2.0f, 0.3f * juce::jmin(f, w), e);

    if (symbol == 4 && (bool) getProperties()["retro"])
    {
        // Retrospective Record keeps the last minutes: an amber lamp in the corner.
        const auto amber = juce::Colour(0xffcf5a);
        // The colour constant has a zero alpha byte, so withAlpha must supply the opacity;
        // multiplying the existing alpha would leave the lamp invisible.
        g.setColour(amber.withAlpha(0.35f * e));
        // Halo and lamp share one centre, 8 pixels from the right edge and 7 below the face's top,
        // so a change to one needs the matching change to the other.
        g.fillEllipse(width - 13.5f, t + 1.5f, 11.0f, 11.0f);
        g.setColour(amber.withAlpha(e));
        g.fillEllipse(width - 11.5f, t + 3.5f, 7.0f, 7.0f);
    }
}

ProToggle::ProToggle(const juce::String& caption)
{
    setName(caption);
    setTitle(caption);
    setButtonText(caption);
    setClickingTogglesState(true);
}

// The unnamed last argument is the mouse-down state, which is not drawn: the look changes only
// with the toggle state and, while off, with hovering.
void ProToggle::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const bool on = getToggleState();
    const float w = juce::jmax(0.0f, (float) getWidth() - 1.0f),
                h = juce::jmax(0.0f, (float) getHeight() - 1.0f);
    // The half-pixel inset centres a one-pixel outline on whole pixels, which keeps it sharp.
    const juce::Rectangle<float> area(0.5f, 0.5f, w, h);
    float o = 0.0f;
    if (on)
    {
        g.setColour(Theme::buttonBg.brighter(0.55f));
        g.fillRoundedRectangle(area, 3.0f);
        g.setGradientFill(vertical(juce::Colour::fromRGBA(0, 0, 0, 128), 0.5f,
                                   juce::Colours::transparentBlack, 0.5f + 0.45f * h));
        g.fillRoundedRectangle(area, 3.0f);
        g.setColour(juce::Colour::fromRGBA(0, 0, 0, 178));
        g.drawRoundedRectangle(area, 3.0f, 1.2f);
        g.setColour(juce::Colour::fromRGBA(255, 255, 255, 26));
        g.drawLine(3.5f, h, w - 2.5f, h, 1.0f);
        // Moves the lamp and the caption down by one pixel together, so the switch looks pushed in
        // while it is on.
        o = 1.0f;
    }
    else
    {
        const auto b = highlighted ? Theme::buttonHover : Theme::buttonBg;
        g.setGradientFill(vertical(b.brighter(0.12f), 0.5f, b.darker(0.15f), h + 0.5f));
        g.fillRoundedRectangle(area, 3.0f);
        g.setColour(Theme::buttonBorder);
        g.drawRoundedRectangle(area, 3.0f, 1.0f);
    }
    g.setColour(on ? Theme::meterGreen : Theme::knobTrack);
    // In a switch 21 high, h is 20 and the lamp's centre lies at 10.5, or 11.5 when on. It ends at
    // x = 15.5, clear of the caption that starts at 20.
    g.fillEllipse(8.5f, h / 2.0f + 0.5f - 3.5f + o, 7.0f, 7.0f);
    g.setColour(on ? ThemeUtil::contrastText() : Theme::textDim);
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.drawText(
        getButtonText(),
        juce::Rectangle<float>(20.0f, o, juce::jmax(0.0f, (float) getWidth() - 20.0f), (float) getHeight()),
        juce::Justification::centredLeft, true);
}
} // namespace RecorderUi
