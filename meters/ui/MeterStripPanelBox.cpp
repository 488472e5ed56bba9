/*
 * Draws a titled, framed box round one meter body, reports the user's wish to move it, and fills
 * such a body with one part of a Meter Suite. Key click, title drag and right-click menu all end
 * in onMove with the wanted direction; the box keeps its own state until its owner answers through
 * setMoveKey. The body follows its source on a quarter-second timer and hands the suite to a
 * compact view, which does its own reading and painting.
 */
#include "meters/ui/MeterStripPanelBox.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "meters/ui/MeterStripParts.h"

#include <algorithm>

namespace MeterStripUi
{
namespace
{
const juce::Colour amber{0xffe0a030};
} // namespace

PanelBox::MoveKey::MoveKey() : juce::Button("move")
{
    // Tab can reach the key, but a click leaves the keyboard focus where it was.
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
}

void PanelBox::MoveKey::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    juce::Path p;
    // The triangle points to where the panel would go, so with `up` set it points down.
    if (up)
        p.addTriangle(c.x - 5.0f, c.y - 3.0f, c.x + 5.0f, c.y - 3.0f, c.x, c.y + 4.0f);
    else
        p.addTriangle(c.x - 5.0f, c.y + 3.0f, c.x + 5.0f, c.y + 3.0f, c.x, c.y - 4.0f);
    auto colour = amber;
    // Each channel's distance from 255 is divided by 1.7: green 160 is 95 short, 95 / 1.7 is about
    // 55.9, and the result is 199.
    if (highlighted || down)
        colour =
            juce::Colour::fromRGBA((juce::uint8)(255 - (255 - amber.getRed()) / 1.7f),
                                   (juce::uint8)(255 - (255 - amber.getGreen()) / 1.7f),
                                   (juce::uint8)(255 - (255 - amber.getBlue()) / 1.7f), amber.getAlpha());
    g.setColour(colour);
    g.fillPath(p);
}

PanelBox::PanelBox(const juce::String& t, std::unique_ptr<juce::Component> b, int w, bool p)
    : title(t), pinned(p), weight(w), body(std::move(b))
{
    setTitle(title);
    // The face picture covers the whole box, so what lies behind it is never painted under it.
    setOpaque(true);
    // The body must not be null, as it is dereferenced here and in `resized`.
    addAndMakeVisible(*body);
    addChildComponent(moveKey);
    moveKey.onClick = [this]
    {
        if (onMove)
            onMove(!moveKey.up);
    };
    // Gives the key its title and tooltip before the owner has said anything; the key starts
    // hidden.
    setMoveKey(false, false);
}

// The owner calls this after each move: `up` picks the triangle, the texts and the direction that
// a click, drag or menu asks for next.
void PanelBox::setMoveKey(bool shown, bool up)
{
    keyShown = shown;
    moveKey.up = up;
    moveKey.setTitle(title + Lang::tr(up ? ", move down" : ", move up"));
    moveKey.setTooltip(Lang::tr(up ? "Move this meter down, next to the spectrum"
                                   : "Move this meter up, next to the channel meters"));
    moveKey.repaint();
    moveKey.setVisible(shown);
    repaint();
}

void PanelBox::resized()
{
    const int w = getWidth(), h = getHeight();
    moveKey.setBounds(w - 28, 2, 22, 18);
    const int strip = std::min(h, 22);
    // The body needs 30 px below the 22 px title strip, so a pinned box shows it from 52 px on,
    // where it gets 52 - 22 - 4 = 26 px. `pinned` is read only here: a change shows after the next
    // `resized`.
    if (pinned && h - strip >= 30)
    {
        body->setBounds(4, strip + 2, std::max(0, w - 8), std::max(0, h - strip - 4));
        body->setVisible(true);
    }
    else
        body->setVisible(false);
}

void PanelBox::paint(juce::Graphics& g)
{
    {
        // A stereo field's screen covers its middle whole with its own pixels: the face beneath them
        // would only be painted over, on every tick its dots move.
        juce::Graphics::ScopedSaveState kept(g);
        // The face is left out only at exactly one physical pixel per unit; at other scales it is
        // painted whole. The saved state ends with this block, so the title below is drawn without
        // the exclusion.
        if (auto* part = dynamic_cast<PartBody*>(body.get());
            part != nullptr && part->isVisible() &&
            g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
            if (const auto covered = getLocalArea(&part->compact, part->compact.coveredArea());
                !covered.isEmpty())
                g.excludeClipRegion(covered);
        face.draw(g, getLocalBounds(), 7.0f, juce::Colour(stripBackground));
    }
    g.setColour(amber);
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    // A narrow box with a key moves its title to the left to make room; otherwise the margins are
    // equal and the title stays centred on the box.
    const auto area = keyShown && getWidth() < 150 ? juce::Rectangle<int>(4, 3, getWidth() - 30, 18)
                                                   : juce::Rectangle<int>(8, 3, getWidth() - 16, 18);
    g.drawText(title.toUpperCase(), area.withWidth(std::max(0, area.getWidth())),
               juce::Justification::centred, true);
}

void PanelBox::mouseDown(const juce::MouseEvent&)
{
    // Each press may move the panel once; the latch set in `mouseDrag` is released here.
    dragLatch = false;
}

void PanelBox::mouseDrag(const juce::MouseEvent& e)
{
    // The drag counts only if it was pressed in the title strip, wherever the mouse is now.
    if (!keyShown || dragLatch || e.mods.isRightButtonDown() || juce::roundToInt(e.mouseDownPosition.y) >= 22)
        return;
    // Screen coordinates keep the distance true even if the box itself is moved during the drag.
    const int d = e.getScreenY() - e.getMouseDownScreenY();
    // More than 40 px is needed, and only in the direction the panel can go: a panel that is up
    // reacts to 41 px down and ignores any drag up.
    if ((moveKey.up && d > 40) || (!moveKey.up && d < -40))
    {
        dragLatch = true;
        if (onMove)
            onMove(!moveKey.up);
    }
}

void PanelBox::mouseUp(const juce::MouseEvent& e)
{
    if (!keyShown || !e.mods.isRightButtonDown() || e.y >= 22)
        return;
    juce::PopupMenu menu;
    // Only the direction still open is enabled, in step with the key.
    menu.addItem(1, Lang::tr("Move up"), !moveKey.up);
    menu.addItem(2, Lang::tr("Move down"), moveKey.up);
    const auto at = e.getScreenPosition();
    juce::Component::SafePointer<PanelBox> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea({at.x, at.y, 1, 1})
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [self](int id)
                       {
                           // The menu answers later, when the box may be gone or the menu
                           // dismissed with id 0.
                           if (self == nullptr || !self->onMove || id == 0)
                               return;
                           self->onMove(id == 1);
                       });
}

PartBody::PartBody(int p, std::function<MeterSuiteEffect*()> src, const MeterSuiteRegistry& suites)
    : part(p), source(std::move(src)), compact(suites), listed(suites)
{
    compact.parts = part;
    compact.plainFrame = true;
    compact.setTitle(Lang::tr(part == 1   ? "Loudness"
                              : part == 2 ? "Level meters"
                              : part == 4 ? "Spectrum analyzer"
                                          : "Stereo field"));
    addChildComponent(compact);
    // Takes the suite at once, so that the first paint need not wait 250 ms for the timer.
    follow();
    startTimer(250);
}

void PartBody::follow()
{
    lastSuite = source ? source() : nullptr;
    compact.suite = lastSuite;
    // Without a suite of its own the compact view would fall back to one pinned to the sidebar, so
    // it is hidden rather than left to show that one.
    compact.setVisible(lastSuite != nullptr);
    repaint();
}

void PartBody::timerCallback()
{
    follow();
}

void PartBody::resized()
{
    compact.setBounds(getLocalBounds());
}

void PartBody::paint(juce::Graphics& g)
{
    // The hint depends on the session's whole list: if suites exist but the source gives none, the
    // body stays blank.
    if (!listed.empty())
        return;
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(11.0f));
    g.drawFittedText(
        Lang::tr("No Meter Suite yet. Add the effect Meter Suite from the INSERT menu of a channel or "
                 "the Master."),
        juce::Rectangle<int>(6, 6, getWidth() - 12, getHeight() - 12), juce::Justification::centred, 4);
}
} // namespace MeterStripUi
