#include "effects/editors/MultiDriveEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/editors/GoldStyle.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/framework/ui/GenericEffectEditor.h"
#include "effects/time-pitch-colour/MultiDrive.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour faceplate{0xff17181b};
const juce::Colour handleGold{0xffc8a96a};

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
    knob.setTitle(juce::String::fromUTF8(effect.paramInfo(paramIndex).name));
    knob.onValueChange = [this]
    {
        const auto& info = effect.paramInfo(paramIndex);
        EffectEdit::write(effect, paramIndex, std::clamp((float) knob.getValue(), info.min, info.max));
        refresh();
        if (onChange)
            onChange();
    };
    nameLabel.setText(title, juce::dontSendNotification);
    styleCaption(nameLabel, 11.0f, goldui::captionGrey);
    styleCaption(valueLabel, 12.0f, goldui::lightInk);
    refresh();
}

MultiDriveEditor::Knob::~Knob() = default;

void MultiDriveEditor::Knob::refresh()
{
    const float v = effect.getParam(paramIndex);
    knob.setValue(v, juce::dontSendNotification);
    valueLabel.setText(formatParamValue(effect.paramInfo(paramIndex), v), juce::dontSendNotification);
}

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
    bandScreen.onChange = [this] { repaintScreens(); };
    addAndMakeVisible(bandScreen);

    for (int b = 0; b < MultiDrive::numBands; ++b)
    {
        auto& column = bands[(size_t) b];
        const int x0 = bandX(b);
        column.styleScreen = std::make_unique<StyleScreen>(effect, b);
        auto& screen = *column.styleScreen;
        screen.setBounds(x0, 300, 182, 56);
        screen.onChange = [this]
        {
            repaintScreens();
            refreshAll();
        };
        addAndMakeVisible(screen);

        for (auto* button : {&column.previous, &column.styleButton, &column.next})
        {
            goldui::styleButton(*button);
            addAndMakeVisible(button);
        }
        column.previous.setBounds(x0, 268, 26, 26);
        column.styleButton.setBounds(x0 + 30, 268, 122, 26);
        column.next.setBounds(x0 + 156, 268, 26, 26);
        column.previous.setTitle(screen.getTitle() + Lang::tr(": previous"));
        column.next.setTitle(screen.getTitle() + Lang::tr(": next"));
        column.styleButton.setTitle(screen.getTitle());
        column.previous.onClick = [&screen] { screen.stepStyle(-1); };
        column.next.onClick = [&screen] { screen.stepStyle(+1); };
        column.styleButton.onClick = [&screen] { screen.showMenu(); };

        column.drive =
            std::make_unique<Knob>(effect, MultiDrive::bandParam(b, MultiDrive::drive), Lang::tr("DRIVE"));
        column.tone =
            std::make_unique<Knob>(effect, MultiDrive::bandParam(b, MultiDrive::tone), Lang::tr("TONE"));
        column.level =
            std::make_unique<Knob>(effect, MultiDrive::bandParam(b, MultiDrive::level), Lang::tr("LEVEL"));
        placeKnob(*column.drive, *this, x0 + 91, 366, 72);
        placeKnob(*column.tone, *this, x0 + 45, 478, 44);
        placeKnob(*column.level, *this, x0 + 137, 478, 44);
        column.drive->onChange = [this] { repaintScreens(); };

        bindSwitch(column.muteButton, MultiDrive::bandParam(b, MultiDrive::mute));
        bindSwitch(column.soloButton, MultiDrive::bandParam(b, MultiDrive::solo));
        column.muteButton.setBounds(x0 + 39, 556, 48, 22);
        column.soloButton.setBounds(x0 + 95, 556, 48, 22);
    }
    autoGainButton.setButtonText(Lang::tr("AUTO GAIN"));
    bindSwitch(autoGainButton, MultiDrive::autoGain);
    autoGainButton.setBounds(274, 624, 112, 28);

    mixKnob = std::make_unique<Knob>(effect, MultiDrive::mix, Lang::tr("MIX"));
    outputKnob = std::make_unique<Knob>(effect, MultiDrive::output, Lang::tr("OUTPUT"));
    placeKnob(*mixKnob, *this, 480, 614, 46);
    placeKnob(*outputKnob, *this, 630, 614, 46);

    setSize(editorWidth, editorHeight);
    refreshAll();
    startTimer(66);
}

MultiDriveEditor::~MultiDriveEditor()
{
    stopTimer();
}

void MultiDriveEditor::bindSwitch(juce::TextButton& button, int paramIndex)
{
    styleToggleButton(button);
    button.setTitle(juce::String::fromUTF8(effect.paramInfo(paramIndex).name));
    button.onClick = [this, &button, paramIndex]
    {
        const bool on = effect.getParam(paramIndex) < 0.5f;
        EffectEdit::write(effect, paramIndex, on ? 1.0f : 0.0f);
        button.setToggleState(on, juce::dontSendNotification);
        A11y::announce(button.getTitle() + (on ? Lang::tr(" on") : Lang::tr(" off")), false);
        repaintScreens();
    };
    addAndMakeVisible(button);
}

void MultiDriveEditor::repaintScreens()
{
    bandScreen.repaint();
    for (auto& column : bands)
        column.styleScreen->repaint();
}

void MultiDriveEditor::refreshAll()
{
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
        column.styleButton.setButtonText(column.styleScreen->styleName());
    }
    autoGainButton.setToggleState(effect.getParam(MultiDrive::autoGain) > 0.5f, juce::dontSendNotification);
    mixKnob->refresh();
    outputKnob->refresh();
    bandScreen.layoutHandles();
    repaintScreens();
}

void MultiDriveEditor::timerCallback()
{
    if (watch.changed(effect))
        refreshAll();
}

void MultiDriveEditor::paint(juce::Graphics& g)
{
    g.fillAll(faceplate);
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour(handleGold.withAlpha(0.5f));
    g.drawRoundedRectangle(8.0f, 8.0f, W - 16.0f, H - 16.0f, 8.0f, 1.0f);
    g.setColour(handleGold);
    g.setFont(juce::Font("Georgia", "Regular", 26.0f).withExtraKerningFactor(0.28f));
    g.drawText("MULTI DRIVE", juce::Rectangle<float>(0.0f, 18.0f, W, 32.0f), juce::Justification::centred,
               false);
    g.setColour(goldui::captionGrey);
    g.setFont(juce::Font(11.0f, juce::Font::bold).withExtraKerningFactor(0.2f));
    g.drawText(Lang::tr("FOUR-BAND SATURATION"), juce::Rectangle<float>(0.0f, 56.0f, W, 16.0f),
               juce::Justification::centred, false);
    // A thin rule in the band's colour over each column ties it to its hill above.
    for (int b = 0; b < MultiDrive::numBands; ++b)
    {
        g.setColour(BandScreen::bandColour(b).withAlpha(0.7f));
        g.fillRect((float) bandX(b), 254.0f, 182.0f, 2.0f);
    }
}

juce::Component* makeMultiDriveEditor(InsertEffect& effect)
{
    // The screens address the Multi Drive's parameters by position.
    if (dynamic_cast<MultiDrive*>(&effect) == nullptr)
        return new GenericEffectEditor(effect);
    return new MultiDriveEditor(effect);
}
