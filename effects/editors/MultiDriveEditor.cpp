/*
 * Builds the Multi Drive panel and ties its controls to the effect's parameters. A knob or switch
 * writes its parameter straight to the effect, then repaints the screens where a drawing depends
 * on it; the screens report their own changes through onChange. In the other direction the watch
 * runs refreshFromParams(), which reloads the controls without notifying, so that a refresh does
 * not write back. The watch is made last and dropped first, because its callback reaches into the
 * knobs, buttons and screens.
 */
#include "effects/editors/MultiDriveEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/GoldStyle.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/layouts/ConsoleKnobSkin.h"
#include "effects/time-pitch-colour/MultiDrive.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour faceplate{0xff1b1c1f};
const juce::Colour handleGold{0xffc8a96a};
const juce::Colour rimGold{0xff7d6a43};

/** The panel's engraved serif. Georgia is not packaged for Linux: DejaVu Serif stands in for it. */
juce::Font titleFont(float height, bool bold)
{
    return juce::Font("DejaVu Serif", bold ? "Bold" : "Book", height);
}

// Left edge of a band's controls: 50, 276, 502, 728. They are 182 wide, and paint() draws a box
// 202 wide from 10 pixels further left, so both places must change together.
int bandX(int band) noexcept
{
    return 50 + 226 * band;
}

void styleCaption(juce::Label& label, float height, juce::Colour colour)
{
    label.setFont(juce::Font(height, juce::Font::bold));
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(juce::Justification::centred);
    label.setInterceptsMouseClicks(false, false);
    // The knob speaks for its cell.
    label.setAccessible(false);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
MultiDriveEditor::Knob::Knob(InsertEffect& e, int index, const juce::String& title)
    : effect(e), paramIndex(index), knob(e.paramInfo(index))
{
    // The knob is titled with the parameter's own name; the title passed in is only the visible
    // caption, such as "DRIVE", which is the same in all four bands.
    knob.setTitle(juce::String::fromUTF8(effect.paramInfo(paramIndex).name));
    // The callback holds this, so a Knob must stay at one address; the editor keeps each behind a
    // unique_ptr.
    knob.onValueChange = [this]
    {
        const auto& info = effect.paramInfo(paramIndex);
        EffectEdit::write(effect, paramIndex, std::clamp((float) knob.getValue(), info.min, info.max));
        // Reads the stored value back, so that knob and text show what the effect holds.
        refresh();
        if (onChange)
            onChange();
    };
    ConsoleKnobSkin::apply(knob);
    nameLabel.setText(title, juce::dontSendNotification);
    styleCaption(nameLabel, 11.0f, goldui::captionGrey);
    styleCaption(valueLabel, 12.0f, goldui::lightInk);
    refresh();
}

MultiDriveEditor::Knob::~Knob() = default;

void MultiDriveEditor::Knob::refresh()
{
    const float v = effect.getParam(paramIndex);
    // Silent, because refresh() is itself called from onValueChange and from the editor's refresh:
    // a notifying set could write the parameter again.
    knob.setValue(v, juce::dontSendNotification);
    valueLabel.setText(formatParamValue(effect.paramInfo(paramIndex), v), juce::dontSendNotification);
}

// Caption and value take 31 pixels below the knob. Drive, 72 high at 366, thus ends at 469, just
// above the small knobs at 478. All three parts become children of parent, so the positions are in
// its coordinates.
void MultiDriveEditor::placeKnob(Knob& k, juce::Component& parent, int centreX, int top, int size)
{
    k.knob.setBounds(centreX - size / 2, top, size, size);
    k.nameLabel.setBounds(centreX - 60, top + size + 2, 120, 14);
    k.valueLabel.setBounds(centreX - 60, top + size + 16, 120, 15);
    parent.addAndMakeVisible(k.knob);
    parent.addAndMakeVisible(k.nameLabel);
    parent.addAndMakeVisible(k.valueLabel);
}

// ---------------------------------------------------------------------------------------------------
MultiDriveEditor::MultiDriveEditor(InsertEffect& e) : bandScreen(e), effect(e)
{
    bandScreen.setBounds(40, 84, 880, 156);
    bandScreen.onChange = [this] { refreshScreens(); };
    addAndMakeVisible(bandScreen);

    for (int b = 0; b < MultiDrive::numBands; ++b)
    {
        auto& column = bands[(size_t) b];
        const int x0 = bandX(b);
        column.styleScreen = std::make_unique<StyleScreen>(effect, b);
        // The callbacks below keep this reference, so a column's screen must not be replaced once
        // built.
        auto& screen = *column.styleScreen;
        screen.setBounds(x0, 300, 182, 56);
        // The style's name is the text of a button, which a repaint of the screens does not
        // change, so it needs its own update.
        screen.onChange = [this]
        {
            refreshScreens();
            updateStyleButtons();
        };
        addAndMakeVisible(screen);

        for (auto* button : {&column.previous, &column.styleButton, &column.next})
        {
            goldui::styleButton(*button);
            button->setColour(juce::TextButton::textColourOffId, goldui::lightInk);
            addAndMakeVisible(button);
        }
        column.previous.setBounds(x0, 268, 26, 26);
        column.styleButton.setBounds(x0 + 30, 268, 122, 26);
        column.next.setBounds(x0 + 156, 268, 26, 26);
        column.previous.setTitle(Lang::tr("Previous style, ") + screen.bandName());
        column.next.setTitle(Lang::tr("Next style, ") + screen.bandName());
        column.styleButton.setTitle(screen.getTitle());
        column.previous.setTooltip(Lang::tr("Previous saturation style"));
        column.next.setTooltip(Lang::tr("Next saturation style"));
        column.styleButton.setTooltip(
            Lang::tr("The saturation style of this band. Click for the list of styles."));
        column.previous.onClick = [this, &screen]
        {
            screen.stepStyle(-1);
            updateStyleButtons();
        };
        column.next.onClick = [this, &screen]
        {
            screen.stepStyle(+1);
            updateStyleButtons();
        };
        column.styleButton.onClick = [&screen] { screen.showMenu(); };
        const int styleParam = MultiDrive::bandParam(b, MultiDrive::style);
        clicker.attach(column.styleButton, effect.paramInfo(styleParam).name);

        column.drive =
            std::make_unique<Knob>(effect, MultiDrive::bandParam(b, MultiDrive::drive), Lang::tr("DRIVE"));
        column.tone =
            std::make_unique<Knob>(effect, MultiDrive::bandParam(b, MultiDrive::tone), Lang::tr("TONE"));
        column.level =
            std::make_unique<Knob>(effect, MultiDrive::bandParam(b, MultiDrive::level), Lang::tr("LEVEL"));
        placeKnob(*column.drive, *this, x0 + 91, 366, 72);
        placeKnob(*column.tone, *this, x0 + 45, 478, 44);
        placeKnob(*column.level, *this, x0 + 137, 478, 44);
        column.drive->knob.tooltipPrefix = Lang::tr("Drive of the ") + screen.bandName() +
                                           Lang::tr(" band: how hard the band hits its style. ");
        // Drive sets the height of the band's hill in the band screen, so a repaint of this column
        // alone would not do.
        column.drive->onChange = [this] { refreshScreens(); };
        // The band screen does not draw Tone, so the band's own style screen is enough. Level gets
        // no onChange at all.
        column.tone->onChange = [&screen] { screen.repaint(); };

        bindSwitch(column.muteButton, MultiDrive::bandParam(b, MultiDrive::mute));
        bindSwitch(column.soloButton, MultiDrive::bandParam(b, MultiDrive::solo));
        column.muteButton.setTooltip(
            Lang::tr("Mute this band (the dry signal of the band stays in the Mix)."));
        column.soloButton.setTooltip(Lang::tr("Solo: hear only the soloed bands."));
        // Two buttons of 48 with 8 between them, centred in the column: (182 - 104) / 2 = 39.
        column.muteButton.setBounds(x0 + 39, 556, 48, 22);
        column.soloButton.setBounds(x0 + 95, 556, 48, 22);
    }
    autoGainButton.setButtonText(Lang::tr("AUTO GAIN"));
    bindSwitch(autoGainButton, MultiDrive::autoGain);
    autoGainButton.setTooltip(Lang::tr(
        "Auto Gain: each band keeps its input level while you drive it, also when you change the style."));
    autoGainButton.setBounds(274, 624, 112, 28);

    mixKnob = std::make_unique<Knob>(effect, MultiDrive::mix, Lang::tr("MIX"));
    outputKnob = std::make_unique<Knob>(effect, MultiDrive::output, Lang::tr("OUTPUT"));
    placeKnob(*mixKnob, *this, 480, 614, 46);
    placeKnob(*outputKnob, *this, 630, 614, 46);

    setSize(editorWidth, editorHeight);
    // Fills in the style names and the switch states, which nothing above has set. It needs all
    // knobs and style screens to exist.
    refreshFromParams();
    // Last, since from here on a parameter change may run the callback, and that dereferences the
    // knobs and style screens.
    watch = std::make_unique<EffectWatch>(effect, [this] { refreshFromParams(); });
}

MultiDriveEditor::~MultiDriveEditor()
{
    // Members are destroyed after this body, so dropping the watch here keeps its callback from
    // touching controls that are already gone.
    watch.reset();
}

void MultiDriveEditor::bindSwitch(juce::TextButton& button, int paramIndex)
{
    styleToggleButton(button);
    button.setTitle(juce::String::fromUTF8(effect.paramInfo(paramIndex).name));
    button.onClick = [this, &button, paramIndex]
    {
        // The new state comes from the parameter, not from the button's own toggle, so a click
        // flips what the effect holds: 0 becomes 1, and 1 becomes 0.
        const bool on = effect.getParam(paramIndex) < 0.5f;
        EffectEdit::write(effect, paramIndex, on ? 1.0f : 0.0f);
        button.setToggleState(on, juce::dontSendNotification);
        A11y::announce(*this, button.getTitle() + (on ? Lang::tr(" on") : Lang::tr(" off")), false);
        // Mute and solo decide which hills are grey, and one solo can change all four bands. Auto
        // Gain is not drawn by the band screen.
        if (paramIndex != MultiDrive::autoGain)
            refreshScreens();
    };
    addAndMakeVisible(button);
    clicker.attach(button, effect.paramInfo(paramIndex).name);
}

void MultiDriveEditor::refreshScreens()
{
    bandScreen.repaint();
    for (auto& column : bands)
        column.styleScreen->repaint();
}

void MultiDriveEditor::updateStyleButtons()
{
    for (auto& column : bands)
        column.styleButton.setButtonText(column.styleScreen->styleName());
}

// Runs once at construction and then whenever the watch calls. The callback is not told which
// parameter changed, so everything is reloaded.
void MultiDriveEditor::refreshFromParams()
{
    updateStyleButtons();
    for (auto& column : bands)
    {
        for (auto* k : {column.drive.get(), column.tone.get(), column.level.get()})
            k->refresh();
        column.muteButton.setToggleState(
            effect.getParam(MultiDrive::bandParam(column.styleScreen->band, MultiDrive::mute)) > 0.5f,
            juce::dontSendNotification);
        column.soloButton.setToggleState(
            effect.getParam(MultiDrive::bandParam(column.styleScreen->band, MultiDrive::solo)) > 0.5f,
            juce::dontSendNotification);
    }
    autoGainButton.setToggleState(effect.getParam(MultiDrive::autoGain) > 0.5f, juce::dontSendNotification);
    mixKnob->refresh();
    outputKnob->refresh();
    bandScreen.layoutHandles();
    refreshScreens();
}

void MultiDriveEditor::paint(juce::Graphics& g)
{
    g.fillAll(faceplate);
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour(rimGold);
    g.drawRoundedRectangle(8.0f, 8.0f, W - 16.0f, H - 16.0f, 8.0f, 0.8f);

    for (auto [x, y] :
         {std::pair{24.0f, 24.0f}, {W - 24.0f, 24.0f}, {24.0f, H - 24.0f}, {W - 24.0f, H - 24.0f}})
    {
        const auto disc = juce::Rectangle<float>(12.0f, 12.0f).withCentre({x, y});
        g.setColour(juce::Colour(0xff2b2b2e));
        g.fillEllipse(disc);
        g.setColour(juce::Colour(0xff4a4842));
        g.drawEllipse(disc, 1.0f);
        g.drawLine(x - 4.0f, y, x + 4.0f, y, 1.2f);
    }

    g.setColour(handleGold);
    g.setFont(titleFont(26.0f, false).withExtraKerningFactor(0.28f));
    g.drawText("MULTI DRIVE", juce::Rectangle<float>(0.0f, 16.0f, W, 32.0f), juce::Justification::centred,
               false);
    g.setColour(rimGold);
    g.fillRect(290.0f, 54.0f, 380.0f, 1.0f);
    g.setColour(goldui::captionGrey);
    g.setFont(titleFont(11.0f, true).withExtraKerningFactor(0.25f));
    g.drawText(Lang::tr("FOUR BAND HARMONIC SATURATOR"), juce::Rectangle<float>(0.0f, 58.0f, W, 16.0f),
               juce::Justification::centred, false);

    for (int b = 0; b < MultiDrive::numBands; ++b)
    {
        // Leaves 10 pixels on each side of the controls that bandX() places; the last box ends at
        // 40 + 678 + 202 = 920, level with the right edge of the band screen.
        const auto column = juce::Rectangle<float>(40.0f + 226.0f * (float) b, 256.0f, 202.0f, 334.0f);
        g.setColour(juce::Colour(0xff222327));
        g.fillRoundedRectangle(column, 6.0f);
        g.setColour(juce::Colour(0xff38372f));
        g.drawRoundedRectangle(column, 6.0f, 1.0f);
        g.setColour(BandScreen::bandColour(b));
        g.fillRect(column.getX() + 51.0f, 256.0f, 100.0f, 2.0f);
    }
    g.setColour(rimGold);
    g.fillRect(40.0f, 598.0f, 880.0f, 1.0f);
}

// Nothing here keeps the new editor, so the caller takes it over. The cast is made on the address
// so that a different effect gives null; a reference cast would throw.
juce::Component* makeMultiDriveEditor(InsertEffect& effect)
{
    // The screens address the Multi Drive's parameters by position.
    if (dynamic_cast<MultiDrive*>(&effect) == nullptr)
        return new GenericEffectEditor(effect);
    return new MultiDriveEditor(effect);
}
