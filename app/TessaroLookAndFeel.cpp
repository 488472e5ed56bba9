/*
 * Paints the program's controls from the Theme palette. Controls choose variants through named
 * properties on the component, which the drawing methods read at each paint. Colours reach the
 * screen two ways: the framework's colour ids hold copies that applyThemeColours writes, while
 * much of the painting reads Theme directly, so a palette change needs applyThemeColours to run
 * again. A button's background and its caption both go through buttonFace, so that the caption is
 * judged against the very face that was painted.
 */
#include "app/TessaroLookAndFeel.h"

#include "app/FocusCaret.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "platform/PopupMenuPlaceNotices.h"
#include "platform/StrandedWindowEvents.h"

#include <cmath>

namespace
{
const juce::var& prop(const juce::Component& c, const char* name)
{
    // A missing name gives the framework's shared void value, so the reference is valid either
    // way. It points into the component's own property set and should not be kept across a change
    // to that set.
    return c.getProperties()[juce::Identifier(name)];
}

bool has(const juce::Component& c, const char* name)
{
    // Tests presence alone: a property stored as false still counts here, unlike in flag.
    // Switching off something tested this way, such as "keepColours", means removing the property.
    return c.getProperties().contains(juce::Identifier(name));
}

bool flag(const juce::Component& c, const char* name)
{
    // A void value converts to false, so a missing property reads as off.
    return (bool) prop(c, name);
}

double number(const juce::Component& c, const char* name, double fallback)
{
    const auto& v = prop(c, name);
    // The fallback is for a missing property only; a stored 0 is returned as 0.
    return v.isVoid() ? fallback : (double) v;
}

// The component inset by half a pixel, so 1 px strokes land on whole pixels.
juce::Rectangle<float> outlineRect(int width, int height)
{
    // For a width of 20 the rectangle runs from 0.5 to 19.5, so a 1 px stroke centred on its edges
    // covers the first and the last pixel exactly.
    return {0.5f, 0.5f, (float) juce::jmax(width - 1, 0), (float) juce::jmax(height - 1, 0)};
}

juce::Colour withAlphaByte(juce::Colour c, int alpha)
{
    // The cast picks the overload that takes 0 to 255; the float overload takes 0 to 1. The old
    // alpha is replaced, not multiplied.
    return c.withAlpha((juce::uint8) alpha);
}

// Alpha scaled by a factor, rounded to nearest and capped at 255.
juce::Colour scaledAlpha(juce::Colour c, float factor)
{
    return c.withAlpha((juce::uint8) juce::jlimit(0, 255, (int) std::lround((float) c.getAlpha() * factor)));
}

void fillTriangle(juce::Graphics& g, float w, float h)
{
    juce::Path p;
    // A downward arrow between 12 and 6 px from the right edge, in the colour the caller has set.
    // In a 100 by 20 control its corners are (88, 8.2), (94, 8.2) and (91, 11.8). The text areas
    // of buttons and combo boxes are measured to leave room for it.
    p.addTriangle(w - 12.0f, h / 2.0f - 1.8f, w - 6.0f, h / 2.0f - 1.8f, w - 9.0f, h / 2.0f + 1.8f);
    g.fillPath(p);
}

juce::Point<float> onCircle(float cx, float cy, float radius, float angle)
{
    // Angles are radians clockwise from the top, as in the framework's arcs, so dots placed here
    // lie on the strokes of strokeArc. Angle 0 gives the point straight above the centre.
    return {cx + std::sin(angle) * radius, cy - std::cos(angle) * radius};
}

// A face is painted as a gradient from itself brightened by faceTop to itself darkened by faceBottom; a lit
// face brightens by litHover more while hovered.
constexpr float faceTop = 0.06f, faceBottom = 0.08f, litHover = 0.08f;

float leastContrastOnFace(juce::Colour text, juce::Colour face) noexcept
{
    // The gradient's two ends are its extremes, so the smaller of the two contrasts is the one
    // that counts.
    return juce::jmin(ThemeUtil::contrastRatio(text, face.brighter(faceTop)),
                      ThemeUtil::contrastRatio(text, face.darker(faceBottom)));
}

juce::Colour readableOnFace(juce::Colour text, juce::Colour face) noexcept
{
    // Both ends of the gradient are passed, because the caption has to read on the lighter top and
    // the darker bottom alike.
    return ThemeUtil::readableOn(text, {face.brighter(faceTop), face.darker(faceBottom)});
}

// True when a caption reads on the lit face both at rest and hovered.
bool litFaceReads(juce::Colour face) noexcept
{
    // Each shade is widened to its own gradient, so four backgrounds are tested in all. The
    // caption is measured again after readableOnFace has chosen it, since a choice alone does not
    // prove that the threshold is met on both ends.
    for (const auto shade : {face, face.brighter(litHover)})
        if (leastContrastOnFace(readableOnFace(ThemeUtil::contrastText(), shade), shade) <
            ThemeUtil::readableContrast)
            return false;
    return true;
}

// The lit face of the current theme's buttons: shifted only where no caption reads on it. The search
// runs once per button colour, not per paint.
juce::Colour litFace()
{
    // A cache of the process-wide palette, the same for every window.
    static juce::uint32 madeFor = 0;
    static juce::Colour made;
    // A default colour is transparent, so the first call computes the face whatever the button
    // colour is. Later calls compute again only when the button colour has changed; contrastText
    // is not part of the key.
    if (made.isTransparent() || madeFor != Theme::buttonBg.getARGB())
    {
        madeFor = Theme::buttonBg.getARGB();
        const auto part = Theme::buttonBg.brighter(0.55f);
        // The unshifted face stays as the result if no candidate in the search passes.
        made = part;
        constexpr int steps = 64;
        bool found = litFaceReads(part);
        // Moves away from the wanted face in steps of 1/64, trying white before black at each
        // distance, so the first hit is a smallest shift that reads. At i = 3, for example, 3/64
        // or about 5% of white is mixed in, then as much black. The last step is pure white, then
        // pure black.
        for (int i = 1; i <= steps && !found; ++i)
            for (const auto end : {juce::Colours::white, juce::Colours::black})
                if (const auto shifted = part.interpolatedWith(end, (float) i / (float) steps);
                    litFaceReads(shifted))
                {
                    made = shifted;
                    found = true;
                    break;
                }
    }
    return made;
}

// The face drawButtonBackground paints for the button in that state.
juce::Colour buttonFace(const juce::Button& button, bool highlighted, bool down)
{
    const bool keep = has(button, "keepColours");
    const bool on = button.getToggleState();
    juce::Colour face;

    // Toggled and pressed buttons share the lit face, and a press hides the hover shade. The
    // separate branches for on and down below are therefore reached only by buttons with
    // "keepColours", where on wins over down.
    if (!keep && (on || down))
        face = TessaroLookAndFeel::litLook(highlighted && !down).face;
    else if (on)
        face = button.findColour(juce::TextButton::buttonOnColourId);
    else if (down)
        face = Theme::buttonDown;
    else if (highlighted)
        face = Theme::buttonHover;
    else
        face = Theme::buttonBg;

    // An alert button's colour replaces whatever was chosen above, toggled or not. With both
    // properties present, red wins.
    if (has(button, "alertDefault") || has(button, "alertRed"))
    {
        face = juce::Colour(has(button, "alertRed") ? 0xffc8352cu : 0xff2f86e6u);
        if (down)
            face = face.darker(0.2f);
        else if (highlighted)
            face = face.brighter(0.12f);
        face = face.withAlpha((juce::uint8) 0xff);
    }
    return face;
}

void strokeArc(juce::Graphics& g, float cx, float cy, float radius, float from, float to, float width)
{
    juce::Path arc;
    // The last argument starts a new sub-path, so no line is drawn from the origin to the arc. The
    // rounded caps reach half the stroke width past both angles.
    arc.addCentredArc(cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath(arc,
                 juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

TessaroLookAndFeel::TessaroLookAndFeel() : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme())
{
    // The base class has already filled the colour ids from its dark scheme. This overwrites the
    // ones the palette covers; the rest keep the scheme's values.
    applyThemeColours();
    // Before any window is framed, so that the window manager's first notice of each is known when a
    // later one repeats it.
    PopupMenuPlaceNotices::install();
    StrandedWindowEvents::install();
}

TessaroLookAndFeel::~TessaroLookAndFeel()
{
    // Stopped first, so that no tick arrives while the members are being destroyed.
    bigMenuTimer.stopTimer();
}

// Copies the palette into the colour ids. The ids keep these values when Theme changes later, so
// this must run after each such change, and a control that asks findColour sees the new colour
// only then.
void TessaroLookAndFeel::applyThemeColours()
{
    using namespace Theme;
    const auto clear = juce::Colour(0x00000000u);

    setColour(juce::ResizableWindow::backgroundColourId, bodyBg);
    setColour(juce::DocumentWindow::textColourId, textNormal);
    setColour(juce::Label::textColourId, textNormal);
    setColour(juce::Label::backgroundColourId, clear);
    setColour(juce::TextButton::buttonColourId, buttonBg);
    setColour(juce::TextButton::buttonOnColourId, buttonDown);
    setColour(juce::TextButton::textColourOffId, textNormal);
    setColour(juce::TextButton::textColourOnId, textBright);
    setColour(juce::ComboBox::backgroundColourId, buttonBg);
    setColour(juce::ComboBox::textColourId, textNormal);
    setColour(juce::ComboBox::outlineColourId, buttonBorder);
    setColour(juce::ComboBox::arrowColourId, textNormal);
    setColour(juce::TooltipWindow::backgroundColourId, topbarBg);
    setColour(juce::TooltipWindow::textColourId, textBright);
    setColour(juce::TooltipWindow::outlineColourId, buttonBorder);
    setColour(juce::PopupMenu::backgroundColourId, topbarBg);
    setColour(juce::PopupMenu::textColourId, textNormal);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, buttonHover);
    setColour(juce::PopupMenu::highlightedTextColourId, textBright);

    const auto scroll = ThemeUtil::scrollColours();
    setColour(juce::ScrollBar::thumbColourId, scroll.thumb);
    setColour(juce::ScrollBar::trackColourId, scroll.track);
    setColour(juce::ScrollBar::backgroundColourId, scroll.background);

    setColour(juce::AlertWindow::backgroundColourId, bodyBg);
    setColour(juce::AlertWindow::textColourId, textNormal);
    setColour(juce::AlertWindow::outlineColourId, buttonBorder);
    setColour(juce::ListBox::backgroundColourId, sectionBg);
    setColour(juce::ListBox::textColourId, textNormal);
    setColour(juce::ListBox::outlineColourId, sectionBorder);
    setColour(juce::TableHeaderComponent::backgroundColourId, topbarBg);
    setColour(juce::TableHeaderComponent::textColourId, textNormal);
    setColour(juce::TableHeaderComponent::outlineColourId, separator);
    setColour(juce::TableHeaderComponent::highlightColourId, buttonHover);
    setColour(juce::TextEditor::backgroundColourId, topbarBg);
    setColour(juce::TextEditor::textColourId, textBright);
    setColour(juce::TextEditor::outlineColourId, buttonBorder);
    setColour(juce::TextEditor::focusedOutlineColourId, accentBlue);
    // About 35% opaque (0x59 of 255), so the field's background still shows through the selection.
    setColour(juce::TextEditor::highlightColourId, withAlphaByte(accentBlue, 0x59));
    setColour(juce::PropertyComponent::backgroundColourId, sectionBg);
    setColour(juce::PropertyComponent::labelTextColourId, textNormal);
    setColour(juce::BooleanPropertyComponent::backgroundColourId, topbarBg);
    setColour(juce::BooleanPropertyComponent::outlineColourId, buttonBorder);
    setColour(juce::ProgressBar::backgroundColourId, sectionBg);
    setColour(juce::ProgressBar::foregroundColourId, accentBlue);
    setColour(juce::Slider::textBoxTextColourId, textNormal);
    setColour(juce::Slider::textBoxBackgroundColourId, clear);
    setColour(juce::Slider::textBoxOutlineColourId, clear);
    // The file chooser's rows: the chosen one in the accent, its text moved to read wherever needed.
    setColour(juce::DirectoryContentsDisplayComponent::highlightColourId, accentBlue);
    setColour(juce::DirectoryContentsDisplayComponent::textColourId, textNormal);
    setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId, textBright);
}

void TessaroLookAndFeel::setGlassMode(int mode)
{
    glass = mode;
    // The colour ids are refreshed with the mode, as they hold copies. Nothing is repainted here;
    // the new colours appear when components next paint.
    applyThemeColours();
}

juce::Font TessaroLookAndFeel::uiFont(const juce::String& style, float height)
{
    // The default sans-serif name is a placeholder that the framework resolves to a real typeface.
    // Weight is asked for by style name, and the height is in the framework's font units, not
    // points.
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), style, height);
}

//==============================================================================
int TessaroLookAndFeel::getDefaultScrollbarWidth()
{
    return 10;
}

// The colour the framework passes is ignored; the face comes from the button's state and
// properties through buttonFace. drawButtonText asks for the same face with the same flags, so a
// change to one of the two calls must be made to the other.
void TessaroLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    // One pixel is taken off for the outline, so a button only 1 px wide or high draws nothing.
    const int w = juce::jmax(button.getWidth() - 1, 0), h = juce::jmax(button.getHeight() - 1, 0);
    if (w <= 0 || h <= 0)
        return;

    const auto face = buttonFace(button, highlighted, down);
    const auto r = outlineRect(button.getWidth(), button.getHeight());
    // The gradient ends at the lower edge of the outline: a button 24 px high has h = 23 and ends
    // at 23.5.
    g.setGradientFill(juce::ColourGradient(face.brighter(faceTop), 0.0f, 0.0f, face.darker(faceBottom), 0.0f,
                                           (float) h + 0.5f, false));
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(r, 3.0f, 1.0f);
}

TessaroLookAndFeel::LitLook TessaroLookAndFeel::litLook(bool highlighted)
{
    // The caption colour is worked out for the face actually returned, hovered or not, so the two
    // must be used as a pair.
    const auto face = highlighted ? litFace().brighter(litHover) : litFace();
    return {face, readableOnFace(ThemeUtil::contrastText(), face)};
}

void TessaroLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                        bool down)
{
    const bool tiny = flag(button, "tinyText");
    // "pillFont" wins over the other two font properties, and "tinyText" over "menuFont".
    // "tinyText" also decides the text area further down, even when "pillFont" has chosen the
    // font.
    if (flag(button, "pillFont"))
        g.setFont(uiFont("Bold", 10.0f));
    else
        g.setFont(uiFont("Semibold", tiny ? 8.0f : flag(button, "menuFont") ? 14.0f : 11.0f));

    const bool on = button.getToggleState();
    auto colour =
        button.findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    // Captions read on the face painted behind them; buttons with their own colours keep them.
    if (!has(button, "keepColours"))
        colour = readableOnFace(on || down ? ThemeUtil::contrastText() : colour,
                                buttonFace(button, highlighted, down));
    // Comes after the contrast step, so the dim colour is used unadjusted, also on buttons that
    // keep their own colours.
    if (!button.isEnabled())
        colour = Theme::textDim;
    g.setColour(colour);

    const int w = button.getWidth(), h = button.getHeight();
    // Normal captions keep 4 px clear on each side: a width of 60 gives text from 4 to 56. At 8 px
    // or less the area is empty instead of negative. Tiny captions use the whole button.
    juce::Rectangle<int> area = tiny ? juce::Rectangle<int>(0, 0, w, h)
                                     : juce::Rectangle<int>(4, 0, w < 9 ? 0 : w - 8, juce::jmax(h, 0));

    if (flag(button, "dropArrow"))
    {
        fillTriangle(g, (float) w, (float) h);
        // Leaves the arrow's strip free, so the caption is centred in what remains. In a 60 px
        // button the arrow covers 48 to 54 and the text area ends at 44.
        area.setWidth(juce::jmax(0, area.getWidth() - 12));
    }

    g.drawFittedText(button.getButtonText(), area, juce::Justification::centred, 1);
}

//==============================================================================
void TessaroLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    // While the label is being edited its editor shows the text; painting it here too would show
    // it twice.
    if (label.isBeingEdited())
        return;

    g.setColour(
        label.findColour(juce::Label::textColourId).withMultipliedAlpha(label.isEnabled() ? 1.0f : 0.5f));
    const auto font = getLabelFont(label);
    g.setFont(font);
    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    auto text = label.getText();
    // The text label inside a combo box is recognised by its parent. Only the painted string is
    // swapped; the label's own text, and with it the box's value, stays whole.
    if (auto* box = dynamic_cast<juce::ComboBox*>(label.getParentComponent()))
    {
        // A scale of 0 on a label stands for the framework's default, so the real factor is looked
        // up before widths are compared with it.
        const float squeeze = label.getMinimumHorizontalScale() > 0.0f
                                  ? label.getMinimumHorizontalScale()
                                  : juce::Font::getDefaultMinimumHorizontalScaleFactor();
        text = shownComboText(*box, text, font, area.getWidth(), squeeze);
        // A name that one line could only cut goes onto two, smaller but whole, where a box asks for it.
        if (flag(*box, "fitText") && font.getStringWidthFloat(text) * squeeze > (float) area.getWidth() &&
            text.containsChar(' '))
        {
            // The scale of 1.0 forbids squeezing the letters sideways. With a scale of 0.7 and 70
            // px of room, a name 120 px wide still needs 84 on one line and comes here, provided
            // it has a space to break at.
            g.drawFittedText(text, area, label.getJustificationType(), 2, 1.0f);
            return;
        }
    }
    g.drawFittedText(text, area, label.getJustificationType(), 1, label.getMinimumHorizontalScale());
}

void TessaroLookAndFeel::setCompactItemText(juce::ComboBox& box, int itemId, const juce::String& text)
{
    static const juce::Identifier key("compactItemTexts");
    // Copying the value shares the object inside it, so the edits below reach the table stored on
    // the box without setting the property again.
    auto texts = box.getProperties()[key];
    if (texts.getDynamicObject() == nullptr)
    {
        // Clearing a text when no table exists has nothing to remove, so none is created.
        if (text.isEmpty())
            return;
        texts = juce::var(new juce::DynamicObject());
        box.getProperties().set(key, texts);
    }
    // The key is "i" and the item id, "i12" for item 12. shownComboText builds the same key, so
    // the two must change together.
    const juce::Identifier id("i" + juce::String(itemId));
    if (text.isEmpty())
        texts.getDynamicObject()->removeProperty(id);
    else
        texts.getDynamicObject()->setProperty(id, text);
}

juce::String TessaroLookAndFeel::shownComboText(const juce::ComboBox& box, const juce::String& text,
                                                const juce::Font& font, int width, float minimumScale)
{
    // The full name stays as long as it fits when squeezed to the smallest scale. At 0.7 a name
    // 100 px wide fits in 75 px but not in 65, where a compact text is looked up.
    if (font.getStringWidthFloat(text) * minimumScale <= (float) width)
        return text;
    const auto* texts = box.getProperties()["compactItemTexts"].getDynamicObject();
    // A selected id of 0 means that no item is selected, for instance when the box shows free
    // text, so there is no item to look up.
    if (texts == nullptr || box.getSelectedId() == 0)
        return text;
    const auto compact =
        texts->getProperty(juce::Identifier("i" + juce::String(box.getSelectedId()))).toString();
    // An item without a compact text gives an empty string and keeps its full name. The compact
    // text is not measured, so the caller must still fit it to the area.
    return compact.isNotEmpty() ? compact : text;
}

juce::Font TessaroLookAndFeel::getLabelFont(juce::Label& label)
{
    // Only the height of the label's own font is used; its typeface and style give way to the
    // interface font.
    const auto own = label.getFont();
    float height = own.getHeight();
    // A height of zero or less is replaced by the font's ascent plus descent.
    if (height <= 0.0f)
        height = own.getAscent() + own.getDescent();
    return uiFont("Semibold", height);
}

//==============================================================================
juce::Font TessaroLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return uiFont("Semibold", flag(box, "centredBig") ? 14.0f : 11.0f);
}

void TessaroLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    if (flag(box, "centredBig"))
    {
        // The same 16 px on both sides keeps the text centred in the whole box and clear of the
        // arrow: in a 100 px box the label runs from 16 to 84 and the arrow starts at 88.
        label.setBounds(16, 1, box.getWidth() - 32, box.getHeight() - 2);
        label.setJustificationType(juce::Justification::centred);
    }
    else if (flag(box, "fitText"))
    {
        // The text runs from just inside the outline to just before the arrow.
        label.setBounds(2, 1, juce::jmax(0, box.getWidth() - 14), juce::jmax(0, box.getHeight() - 2));
        // One pixel at each side replaces the label's wider default border. In a 100 px box the
        // label spans 2 to 88 and the text 3 to 87, just short of the arrow.
        label.setBorderSize({0, 1, 0, 1});
    }
    else
    {
        label.setBounds(4, 1, box.getWidth() - 14, box.getHeight() - 2);
    }
    label.setFont(getComboBoxFont(box));
}

juce::PopupMenu::Options TessaroLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box,
                                                                            juce::Label& label)
{
    // The framework asks for these options just as the box opens its list, which makes this the
    // moment to arm the menu.
    armBigMenu();
    return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu(box, label).withStandardItemHeight(30);
}

void TessaroLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    if (width <= 0 || height <= 0)
        return;

    const auto r = outlineRect(width, height);
    const float corner = 3.0f;
    // The recessed look needs a dark mixer area as well as the property; on a light one the box is
    // drawn like any other.
    const bool recessed = flag(box, "recessed") && Theme::mixerAreaIsDark();

    if (recessed)
        g.setColour(juce::Colour(0xff101114u));
    else
        g.setGradientFill(juce::ColourGradient(Theme::buttonBg.brighter(0.06f), 0.0f, 0.0f,
                                               Theme::buttonBg.darker(0.08f), 0.0f, (float) height, false));
    g.fillRoundedRectangle(r, corner);

    juce::Colour outline = recessed ? juce::Colours::black : Theme::buttonBorder;
    float outlineWidth = 1.0f;
    // A tint over the normal face, from about 55% opaque at the top to 30% at the bottom. It also
    // replaces the outline, which is why the outline is drawn only after this.
    if (flag(box, "fxOpen"))
    {
        g.setGradientFill(juce::ColourGradient(withAlphaByte(Theme::selection, 0x8c), 0.0f, 0.0f,
                                               withAlphaByte(Theme::selection, 0x4c), 0.0f, (float) height,
                                               false));
        g.fillRoundedRectangle(r, corner);
        outline = Theme::selection.brighter(0.2f);
        outlineWidth = 1.6f;
    }
    g.setColour(outline);
    g.drawRoundedRectangle(r, corner, outlineWidth);

    g.setColour(box.isEnabled() ? Theme::textNormal : Theme::textDim);
    fillTriangle(g, (float) width, (float) height);

    // Painted over the arrow and the outline at about 45%, so both still show through the
    // selection.
    if (flag(box, "slotSel"))
    {
        g.setColour(withAlphaByte(Theme::selection, 0x73));
        g.fillRoundedRectangle(r, corner);
        g.setColour(Theme::selection.brighter(0.4f));
        g.drawRoundedRectangle(r, corner, 1.6f);
    }

    // Read as a number: a missing property gives 0 and leaves the box as it is. The dark layer
    // comes after the selection, so a slot that is both selected and off shows both.
    if ((int) prop(box, "slotOff") > 0)
    {
        g.setColour(withAlphaByte(juce::Colours::black, 0x66));
        g.fillRoundedRectangle(r, corner);
    }

    // Drawn last, so the dark layer above does not dim the count. In a 100 px box the text ends at
    // 88, where the arrow begins.
    if (const int extra = (int) prop(box, "extraCount"); extra > 0)
    {
        g.setColour(Theme::selection.brighter(0.5f));
        g.setFont(uiFont("Bold", 10.0f));
        g.drawText("+" + juce::String(extra), juce::Rectangle<int>(width - 34, 0, 22, height),
                   juce::Justification::centredRight, false);
    }
}

//==============================================================================
int TessaroLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    // The framework insets the thumb's travel by this radius, so it has to agree with the caps
    // painted in drawLinearSlider. The vertical value reads the same property and the same default
    // there: 46 gives 23.
    switch (slider.getSliderStyle())
    {
        case juce::Slider::LinearVertical:
            return (int) (number(slider, "faderHandleH", 46.0) / 2.0);
        case juce::Slider::LinearHorizontal:
            // Half of the 21 px cap, rounded up.
            return 11;
        case juce::Slider::LinearBar:
        case juce::Slider::TwoValueHorizontal:
        case juce::Slider::ThreeValueHorizontal:
            return juce::jmin(slider.getHeight() / 2, 12);
        default:
            return juce::jmin(slider.getWidth() / 2, 12);
    }
}

void TessaroLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float pos,
                                          float minPos, float maxPos, juce::Slider::SliderStyle style,
                                          juce::Slider& slider)
{
    // Bars and sliders with several values keep the base class's look.
    if (style != juce::Slider::LinearVertical && style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, pos, minPos, maxPos, style, slider);
        return;
    }
    // A position that is not finite would end up in each coordinate of the cap.
    if (width < 1 || height < 1 || !std::isfinite(pos))
        return;

    const auto shadow = withAlphaByte(juce::Colours::black, 0x80);
    const auto highlight = withAlphaByte(juce::Colours::white, 0x1a);

    if (style == juce::Slider::LinearVertical)
    {
        const float top = (float) y + 6.0f, length = (float) height - 12.0f;
        if (length < 1.0f)
            return;
        const float trackX = (float) x + (float) width / 2.0f - 3.0f;
        g.setColour(Theme::faderTrack);
        g.fillRoundedRectangle(trackX, top, 6.0f, length, 3.0f);
        g.setColour(Theme::separator);
        g.drawRoundedRectangle(trackX + 0.5f, top + 0.5f, 5.0f, juce::jmax(length - 1.0f, 0.0f), 3.0f, 1.0f);

        const float handleW = (float) number(slider, "faderHandleW", 30.0);
        const float handleH = (float) number(slider, "faderHandleH", 46.0);
        // pos is the centre of the cap. The half-pixel shift and the size less one put the outline
        // on whole pixels: at pos 100 with a height of 46 the cap starts at 77.5, is 45 high, and
        // has its centre line at 100 again.
        const float X = trackX + 3.0f - handleW / 2.0f + 0.5f, Y = pos - handleH / 2.0f + 0.5f;
        const float W = juce::jmax(handleW - 1.0f, 0.0f), H = juce::jmax(handleH - 1.0f, 0.0f);

        // The shadow is the cap's own shape 1.5 px lower; the cap painted next covers all but its
        // lower rim.
        g.setColour(shadow);
        g.fillRoundedRectangle(X, Y + 1.5f, W, H, 4.0f);
        g.setColour(Theme::faderCap);
        g.fillRoundedRectangle(X, Y, W, H, 4.0f);

        const float c = Y + H / 2.0f, left = X + 4.0f, right = X + W - 4.0f;
        g.setColour(Theme::faderGroove);
        // The outer groove of a tall cap lies 22 px from the centre, which is beyond the edge of a
        // cap under 40 px high. Short caps therefore get two closer, thinner pairs.
        if (handleH < 40.0f)
        {
            for (float d : {6.0f, 10.5f})
            {
                g.drawLine(left, c - d, right, c - d, 1.4f);
                g.drawLine(left, c + d, right, c + d, 1.4f);
            }
        }
        else
        {
            for (float d : {10.0f, 16.0f, 22.0f})
            {
                g.drawLine(left, c - d, right, c - d, 1.8f);
                g.drawLine(left, c + d, right, c + d, 1.8f);
            }
        }
        g.setColour(Theme::faderLine);
        g.drawLine(left - 1.0f, c, right + 1.0f, c, 1.4f);
        g.setColour(highlight);
        g.drawLine(left, Y + 1.0f, right, Y + 1.0f, 1.0f);
        g.setColour(Theme::faderEdge);
        g.drawRoundedRectangle(X, Y, W, H, 4.0f, 1.0f);
        return;
    }

    const float cy = (float) y + (float) height / 2.0f;
    g.setColour(Theme::faderTrack);
    g.fillRoundedRectangle((float) x, cy - 2.5f, (float) width, 5.0f, 2.5f);
    g.setColour(Theme::separator);
    g.drawRoundedRectangle((float) x + 0.5f, cy - 2.0f, (float) juce::jmax(width - 1, 0), 4.0f, 2.5f, 1.0f);

    // The cap is 2 px lower than the slider and at most 26: a height of 20 gives 18, a height of
    // 40 gives 26. Its width is fixed, as the handle properties apply to vertical faders only.
    const float V = (float) juce::jmin(height - 2, 26);
    const float X = pos - 10.5f, Y = cy - V / 2.0f + 0.5f, H = juce::jmax(V - 1.0f, 0.0f);
    g.setColour(shadow);
    g.fillRoundedRectangle(X, Y + 1.5f, 21.0f, H, 3.0f);
    g.setColour(Theme::faderCap);
    g.fillRoundedRectangle(X, Y, 21.0f, H, 3.0f);

    const float mid = X + 10.5f;
    g.setColour(Theme::faderGroove);
    for (float d : {5.5f, 9.0f})
    {
        g.drawLine(mid - d, Y + 4.0f, mid - d, Y + H - 4.0f, 1.2f);
        g.drawLine(mid + d, Y + 4.0f, mid + d, Y + H - 4.0f, 1.2f);
    }
    g.setColour(Theme::faderLine);
    g.drawLine(mid, Y + 3.0f, mid, Y + H - 3.0f, 1.4f);
    g.setColour(highlight);
    g.drawLine(X + 3.0f, Y + 1.0f, X + 18.0f, Y + 1.0f, 1.0f);
    g.setColour(Theme::faderEdge);
    g.drawRoundedRectangle(X, Y, 21.0f, H, 3.0f, 1.0f);
}

void TessaroLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float pos,
                                          float startAngle, float endAngle, juce::Slider& slider)
{
    const float w = (float) juce::jmax(width - 2, 0), h = (float) juce::jmax(height - 2, 0);
    const float r = juce::jmin(w, h) / 2.0f;
    const float cx = (float) x + 1.0f + w / 2.0f, cy = (float) y + 1.0f + h / 2.0f;

    // The origin is a share of the travel. A negative value tells paintKnob to fill from the
    // start, and 1 fills backwards from the end.
    float origin = flag(slider, "arcFromEnd") ? 1.0f : -1.0f;
    // A range with zero strictly inside fills from zero, whatever "arcFromEnd" says. An even range
    // of -12 to 12 gives 0.5, so the arc grows from the middle to either side; a range of 0 to 10
    // does not come here.
    if (slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0)
        origin = (float) slider.valueToProportionOfLength(0.0);

    paintKnob(g, cx, cy, r, startAngle, endAngle, pos, origin, Theme::knobArc, slider.isEnabled(),
              slider.isMouseOverOrDragging(), false);

    // A second marker, independent of the knob's own value: "liveProp" is a share of the travel,
    // held to 0 to 1. Zero still shows a dot; only a missing property hides it.
    if (const auto& live = prop(slider, "liveProp"); !live.isVoid())
    {
        const float m = juce::jmax(0.13f * r, 2.2f);
        // Repeats the ring radius of paintKnob, so the dot sits on the middle of the arc; the two
        // formulas must stay equal. For r = 20 the stroke is 2.4 wide and the radius is 20 - 1.2 -
        // 0.5 = 18.3.
        const float ra = r - juce::jmax(0.12f * r, 2.0f) / 2.0f - 0.5f;
        const float a =
            startAngle + juce::jlimit(0.0f, 1.0f, (float) (double) live) * (endAngle - startAngle);
        const auto dot = onCircle(cx, cy, ra, a);
        const juce::Rectangle<float> circle(dot.x - m, dot.y - m, 2.0f * m, 2.0f * m);
        g.setColour(juce::Colour(0xffff9f1cu));
        g.fillEllipse(circle);
        g.setColour(withAlphaByte(juce::Colours::black, 0x99));
        g.drawEllipse(circle, 0.8f);
    }
}

void TessaroLookAndFeel::paintKnob(juce::Graphics& g, float cx, float cy, float r, float start, float end,
                                   float proportion, float arcOrigin, juce::Colour arcColour, bool enabled,
                                   bool hover, bool muted)
{
    // The two dimmings multiply: a knob that is muted and disabled is painted at 0.55 x 0.4 = 0.22
    // of its normal alpha.
    const float t = (muted ? 0.55f : 1.0f) * (enabled ? 1.0f : 0.4f);
    // The sizes follow from the radius, from the outside in: the stroke is 12% of it but at least
    // 2 px, the ring lies half a stroke and half a pixel inside, and the body takes 86% of the
    // ring.
    const float u = juce::jmax(0.12f * r, 2.0f);
    const float ra = r - u / 2.0f - 0.5f;
    const float rb = 0.86f * ra;
    const float v = start + proportion * (end - start);

    // An arc of almost no length is skipped, because its rounded caps would still leave a blob.
    if (std::abs(end - start) >= 0.001f)
    {
        g.setColour(scaledAlpha(Theme::knobTrack, t));
        strokeArc(g, cx, cy, ra, start, end, u);
    }

    float from = start, to = v;
    if (arcOrigin >= 0.0f)
    {
        const float o = start + arcOrigin * (end - start);
        // Sorted, so that the arc runs forwards on either side of the origin. With travel from
        // -2.4 to 2.4, origin 0.5 and proportion 0.25, it runs from -1.2 to 0.
        from = juce::jmin(o, v);
        to = juce::jmax(o, v);
    }
    // With the value at its origin no arc is drawn.
    if (std::abs(to - from) >= 0.001f)
    {
        g.setColour(scaledAlpha(arcColour, t));
        strokeArc(g, cx, cy, ra, from, to, u);
    }

    // Dots mark both ends of the travel only on knobs of 14 px radius and more; the indicator line
    // is also thicker from that size on.
    if (r >= 14.0f)
    {
        const float d = juce::jmax(0.06f * r, 1.2f);
        g.setColour(juce::Colours::white.withAlpha(0.9f * t));
        for (float a : {start, end})
        {
            const auto p = onCircle(cx, cy, ra, a);
            g.fillEllipse(p.x - d, p.y - d, 2.0f * d, 2.0f * d);
        }
    }

    const auto face = hover ? Theme::knobFlat.brighter(0.06f) : Theme::knobFlat;
    const juce::Rectangle<float> body(cx - rb, cy - rb, 2.0f * rb, 2.0f * rb);
    g.setGradientFill(juce::ColourGradient(scaledAlpha(face.brighter(0.06f), t), cx, cy - rb,
                                           scaledAlpha(face.darker(0.08f), t), cx, cy + rb, false));
    g.fillEllipse(body);
    g.setColour(scaledAlpha(Theme::buttonBorder, t));
    g.drawEllipse(body, 1.0f);

    // The line points at the value's angle but starts 30% out from the centre and stops at 78%,
    // inside the rim of the body.
    const auto inner = onCircle(cx, cy, 0.3f * rb, v), outer = onCircle(cx, cy, 0.78f * rb, v);
    g.setColour(scaledAlpha(Theme::knobIndicator, t));
    g.drawLine(inner.x, inner.y, outer.x, outer.y, r >= 14.0f ? 2.0f : 1.6f);
}

juce::Label* TessaroLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The base class makes and configures the label, and the slider that asked for it becomes its
    // owner; only the font and the alignment are changed here.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox(slider);
    const auto font = uiFont("Semibold", 10.0f);
    if (label->getFont() != font)
        label->setFont(font);
    label->setJustificationType(juce::Justification::centred);
    return label;
}

juce::CaretComponent* TessaroLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    // The text editor that asks for the caret takes ownership of it.
    return new FocusCaret(keyFocusOwner);
}

//==============================================================================
juce::Rectangle<int> TessaroLookAndFeel::getTooltipBounds(const juce::String& tipText,
                                                          juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // The text is laid out only to be measured, so the black given here is never seen. The font
    // does matter, as it decides the size of the box.
    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.append(tipText, juce::Font(13.0f, juce::Font::bold), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(s, 400.0f);

    // Adds 7 px of margin left and right and 3 above and below, and never exceeds the parent area,
    // so that the box can be moved inside it whole.
    const int w = juce::jmin((int) (layout.getWidth() + 14.0f), parentArea.getWidth());
    const int h = juce::jmin((int) (layout.getHeight() + 6.0f), parentArea.getHeight());
    // Centred above the pointer with a gap of 14 px. For a pointer at (200, 100) and a box of 80
    // by 20 it starts at (160, 66); near an edge it is pushed back inside the area.
    return juce::Rectangle<int>(screenPos.x - w / 2, screenPos.y - h - 14, w, h)
        .constrainedWithin(parentArea);
}

void TessaroLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const int w = header.getWidth(), h = header.getHeight();
    g.setColour(Theme::topbarBg);
    g.fillRect(0, 0, w, h);
    g.setColour(Theme::separator);
    g.fillRect(0, h - 1, w, 1);

    // Starting at -1 puts each line on the last pixel of its column: widths of 50 and 70 give
    // lines at 49 and 119. Hidden columns are left out of both the count and the lookup, so the
    // indices agree.
    int x = -1;
    for (int i = 0; i < header.getNumColumns(true); ++i)
    {
        x += header.getColumnWidth(header.getColumnIdOfIndex(i, true));
        g.fillRect(x, 3, 1, h - 6);
    }
}

void TessaroLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar&, int width, int height,
                                         double progress, const juce::String& text)
{
    const float W = (float) juce::jmax(width - 1, 0), H = (float) juce::jmax(height - 1, 0);
    const float k = juce::jmin(H / 2.0f, 4.0f);
    const auto r = outlineRect(width, height);
    g.setColour(Theme::sectionBg);
    g.fillRoundedRectangle(r, k);

    const float inner = juce::jmax(W - 4.0f, 0.0f), barH = juce::jmax(H - 4.0f, 0.0f);
    float left = 2.5f, barW;
    // Anything outside 0 to 1 means that the progress is unknown and shows the moving block
    // instead. For known progress the bar is at least as wide as it is high: in a 101 by 20 bar,
    // 0.5 fills 48 of 96 px, while 0.1 would fill 9.6 and is raised to 15.
    if (progress >= 0.0 && progress <= 1.0)
    {
        // Even no progress shows a square, so the bar reads as started.
        barW = juce::jmax((float) progress * inner, barH, 0.0f);
    }
    else
    {
        barW = inner / 4.0f;
        // The position comes from the clock, not from a counter, so the speed does not depend on
        // how often the bar is painted. One pass takes 1 / 0.0006 ms, about 1.7 seconds, and then
        // starts again at the left.
        const double phase = std::fmod(juce::Time::getMillisecondCounterHiRes() * 0.0006, 1.0);
        left = 2.5f + (inner - barW) * (float) phase;
    }
    g.setColour(withAlphaByte(Theme::accentBlue, 0xd9));
    g.fillRoundedRectangle(left, 2.5f, barW, barH, juce::jmax(k - 2.0f, 1.0f));

    g.setColour(juce::Colour(0xff55555cu));
    g.drawRoundedRectangle(r, k, 1.0f);

    if (text.isNotEmpty())
    {
        g.setColour(Theme::textBright);
        g.setFont(uiFont("Semibold", juce::jmin(0.7f * (float) height, 13.0f)));
        g.drawText(text, juce::Rectangle<int>(0, 0, juce::roundToInt(W), juce::roundToInt(H)),
                   juce::Justification::centred, true);
    }
}

void TessaroLookAndFeel::drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File&,
                                            const juce::String& filename, juce::Image* icon,
                                            const juce::String& fileSizeDescription,
                                            const juce::String& fileTimeDescription, bool isDirectory,
                                            bool isItemSelected, int,
                                            juce::DirectoryContentsDisplayComponent& dcc)
{
    using Display = juce::DirectoryContentsDisplayComponent;
    // The display is not itself a component type, so it is cast to reach the list's own colours;
    // if that fails, this look-and-feel's colours are used.
    auto* list = dynamic_cast<juce::Component*>(&dcc);
    auto colour = [&](int id) { return list != nullptr ? list->findColour(id) : findColour(id); };

    // The text is judged against what the row really shows: the list's own background, under the
    // highlight when the row is chosen.
    auto background = colour(juce::ListBox::backgroundColourId);
    // Only a chosen row is filled; the others let the list's background show.
    if (isItemSelected)
    {
        background = background.overlaidWith(colour(Display::highlightColourId));
        g.fillAll(background);
    }

    constexpr int iconWidth = 32;
    // A valid icon from the caller comes first, then the stock folder or document image. Small
    // pictures are centred and never enlarged.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin(*icon, 2, 2, iconWidth - 4, height - 4,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          false);
    else if (auto* image = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        image->drawWithin(g, juce::Rectangle<float>(2.0f, 2.0f, iconWidth - 4.0f, (float) height - 4.0f),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);

    // Contrast is judged on a solid colour, so any transparency left in the list's background is
    // dropped.
    const auto opaque = background.withAlpha(1.0f);
    g.setColour(ThemeUtil::readableOn(
        colour(isItemSelected ? Display::highlightedTextColourId : Display::textColourId), {opaque}));
    g.setFont((float) height * 0.7f);
    // Folders, and rows up to 450 px wide, give the name all the space and show no size or date.
    if (width <= 450 || isDirectory)
    {
        g.drawFittedText(filename, iconWidth, 0, width - iconWidth, height, juce::Justification::centredLeft,
                         1);
        return;
    }
    // The columns start at 70% and 80% of the width. In a row of 500 px the name ends at 350, the
    // size at 392 and the date at 492, which leaves 8 px after each of the last two.
    const int sizeX = juce::roundToInt((float) width * 0.7f), dateX = juce::roundToInt((float) width * 0.8f);
    g.drawFittedText(filename, iconWidth, 0, sizeX - iconWidth, height, juce::Justification::centredLeft, 1);
    // The size and date are quieter than the name, but read as well.
    g.setFont((float) height * 0.5f);
    g.setColour(ThemeUtil::readableOn(Theme::textDim, {opaque}));
    g.drawFittedText(fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height,
                     juce::Justification::centredRight, 1);
    g.drawFittedText(fileTimeDescription, dateX, 0, width - 8 - dateX, height,
                     juce::Justification::centredRight, 1);
}
