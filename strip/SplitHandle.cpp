/*
 * Turns the drag, reset and step callbacks of DragHandle into calls of the owner's get and set
 * functions, so the number itself stays with the owner. A drag remembers the value it began with
 * and shows a floating label, made on demand as a child of the handle's parent and dropped when
 * the drag ends or the handle is destroyed. Keyboard steps speak the new value instead of showing
 * the label.
 */
#include "strip/SplitHandle.h"

#include <cmath>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

namespace
{
const juce::Colour gripFocused(0xffe0c040u);
} // namespace

SplitHandle::SplitHandle(std::function<int()> get, std::function<void(int)> set,
                         std::function<juce::String()> text, const juce::String& title,
                         const juce::String& description, int defaultValue_, int direction, int keyStep)
    : DragHandle(Axis::vertical, direction, keyStep), defaultValue(defaultValue_),
      givenTitle(title.isNotEmpty() ? title : Lang::tr("Insert and sends divider")), getValue(std::move(get)),
      setValue(std::move(set)), valueText(std::move(text))
{
    jassert(getValue && setValue && valueText);
    setAccessible(true);
    setTitle(givenTitle);
    setDescription(
        description.isNotEmpty()
            ? description
            : Lang::tr("Up and Down arrow keys move the line between INSERT and SENDS: more INSERT "
                       "slots or more SENDS slots."));
    onReset = [this] { setValue(defaultValue); };
    onDragStart = [this]
    {
        dragStartValue = getValue();
        showDragLabel();
    };
    onDrag = [this](int travel)
    {
        // The travel is added to the value at the start of the drag, not to the current one, so
        // moves do not pile up: from 4, a travel of 3 sets 7 and a return to 0 sets 4 again.
        setValue(travel + dragStartValue);
        showDragLabel();
    };
    onDragEnd = [this] { hideDragLabel(); };
    onStep = [this](int step)
    {
        setValue(getValue() + step);
        // Read after the set, so a limit applied by the setter shows in what is spoken.
        const auto said = valueText();
        if (A11y::screenReaderActive() && said.isNotEmpty())
            A11y::announce(*this, said, false);
    };
}

SplitHandle::~SplitHandle()
{
    hideDragLabel();
}

void SplitHandle::showDragLabel()
{
    auto* parent = getParentComponent();
    if (!dragText || parent == nullptr)
        return;
    if (dragLabel == nullptr)
    {
        dragLabel = std::make_unique<juce::Label>();
        dragLabel->setFont(TessaroLookAndFeel::uiFont("Bold", 11.0f));
        dragLabel->setJustificationType(juce::Justification::centred);
        dragLabel->setColour(juce::Label::backgroundColourId, Theme::statusBg.withAlpha((juce::uint8) 0xf2));
        dragLabel->setColour(juce::Label::textColourId, Theme::textBright);
        dragLabel->setColour(juce::Label::outlineColourId, gripFocused);
        dragLabel->setInterceptsMouseClicks(false, false);
        dragLabel->setAccessible(false);
        parent->addAndMakeVisible(*dragLabel);
    }
    const auto text = dragText();
    dragLabel->setText(text, juce::dontSendNotification);
    const int w = juce::jmin((int) std::ceil(dragLabel->getFont().getStringWidthFloat(text)) + 14,
                             parent->getWidth() - 4);
    int x = getX() + getWidth() / 2 - w / 2;
    // Keeps 2 px free at both sides: in a parent 100 px wide, a 60 px label starts at 38 at the
    // latest (100 - 60 - 2).
    x = x >= 2 ? juce::jmin(x, juce::jmax(parent->getWidth() - w - 2, 2)) : 2;
    // The label needs 20 px plus a gap of 2; a handle at y 10 gives -12, so the label goes below
    // it.
    const int above = getY() - 22;
    dragLabel->setBounds(x, above >= 0 ? above : getBottom() + 2, w, 20);
    dragLabel->toFront(false);
}

void SplitHandle::hideDragLabel()
{
    if (dragLabel == nullptr)
        return;
    if (auto* parent = dragLabel->getParentComponent())
        parent->removeChildComponent(dragLabel.get());
    dragLabel.reset();
}

void SplitHandle::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(juce::Colour(0x66888888u));
    g.fillRect(4.0f, h / 2.0f - 0.5f, w - 8.0f, 1.0f);
    g.setColour(hasKeyboardFocus(false) ? gripFocused : juce::Colour(0xaa999999u));
    g.fillRoundedRectangle(w / 2.0f - 14.0f, h / 2.0f - 2.0f, 28.0f, 4.0f, 2.0f);
}
