#include "app/ClearableText.h"

#include "app/Lang.h"
#include "app/Theme.h"

namespace ClearableText
{
namespace
{
constexpr int buttonRoom = 22;
/** Where the field keeps the owner of its button. */
const juce::Identifier ownerProperty{"clearButtonOwner"};

/** Holds a field's button in the field's properties. The framework destroys the properties after its
    destructor has taken the children off, so the button goes once it is no child of the field any more:
    a child deleted while its parent is being destroyed reaches into the half-destroyed parent. */
struct ButtonOwner : juce::ReferenceCountedObject
{
    explicit ButtonOwner(ClearButton* b) : button(b) {}
    std::unique_ptr<ClearButton> button;
};
} // namespace

bool canAttach(juce::TextEditor& editor, bool checkWidth)
{
    if (editor.isMultiLine() || editor.isReadOnly() || !editor.isEnabled() ||
        editor.getPasswordCharacter() != 0)
        return false;
    if (checkWidth && editor.getWidth() < 90)
        return false;
    const auto& properties = editor.getProperties();
    return !(bool) properties.getWithDefault(refusedProperty, false) &&
           !(bool) properties.getWithDefault(attachedProperty, false);
}

ClearButton::ClearButton(juce::TextEditor& e) : juce::Button(Lang::tr("Clear")), editor(&e)
{
    setTitle(Lang::tr("Clear text"));
    setTooltip(Lang::tr("Clear the text"));
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setRepaintsOnMouseActivity(true);

    const auto border = e.getBorder();
    e.setBorder({border.getTop(), border.getLeft(), border.getBottom(), border.getRight() + buttonRoom});
    e.addListener(this);
    e.addComponentListener(this);
    e.addAndMakeVisible(this);
    e.getProperties().set(attachedProperty, true);
    e.getProperties().set(ownerProperty, new ButtonOwner(this));
    place();
    updateVisibility();
}

ClearButton::~ClearButton()
{
    if (editor != nullptr)
    {
        editor->removeListener(this);
        editor->removeComponentListener(this);
    }
}

void ClearButton::place()
{
    const int h = editor->getHeight();
    const int s = juce::jlimit(8, 16, h - 6);
    setBounds(editor->getWidth() - s - 4, (h - s) / 2, s, s);
}

void ClearButton::updateVisibility()
{
    setVisible(editor->getText().isNotEmpty() && !editor->isReadOnly() && editor->isEnabled());
}

void ClearButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto base = down ? Theme::buttonDown : highlighted ? Theme::textNormal : Theme::textDim;
    g.setColour(base.withAlpha(highlighted || down ? 0.9f : 0.6f));
    const float w = juce::jmax(0.0f, (float) getWidth() - 2.0f),
                h = juce::jmax(0.0f, (float) getHeight() - 2.0f);
    g.fillEllipse(1.0f, 1.0f, w, h);

    g.setColour(Theme::sectionBg);
    const float cx = w * 0.5f + 1.0f, cy = h * 0.5f + 1.0f, r = w * 0.22f;
    g.drawLine(cx - r, cy - r, cx + r, cy + r, 1.6f);
    g.drawLine(cx - r, cy + r, cx + r, cy - r, 1.6f);
}

void ClearButton::clicked()
{
    // With notification, so the panel's own text handling runs as when the user deletes the text.
    editor->setText({}, true);
    editor->grabKeyboardFocus();
    updateVisibility();
}

void ClearButton::textEditorTextChanged(juce::TextEditor&)
{
    updateVisibility();
}

void ClearButton::componentMovedOrResized(juce::Component&, bool, bool)
{
    place();
}

void ClearButton::componentBeingDeleted(juce::Component&)
{
    // The field is half gone: its listener list no longer exists, so it is left alone. Its properties
    // delete this button once it has been taken off the field.
    editor = nullptr;
}

Installer::Installer()
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

Installer::~Installer()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void Installer::globalFocusChanged(juce::Component* focused)
{
    if (auto* editor = dynamic_cast<juce::TextEditor*>(focused);
        editor != nullptr && canAttach(*editor, true))
        new ClearButton(*editor);
}
} // namespace ClearableText
