/*
 * Draws and runs the sample pad grid: a header strip, four banks of 16 pads and an editor row for
 * the current pad. User actions go from the controls and cells into the shared SamplePads model,
 * and the panel then rereads the model to redraw. Model changes come back through padsChanged and
 * through a timer tick that also polls levels, recording, learning and devices. The selection, its
 * anchor, the current pad and the shown bank are held here, and selectPad keeps them in step.
 * Values written back into controls are sent without notification or under a guard, so a refresh
 * does not become a new edit.
 */
#include "pads/ui/PadPanel.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "engine/MixerUndo.h"
#include "app/WindowServices.h"
#include "pads/PadImport.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadFileActions.h"
#include "pads/ui/PadMenus.h"
#include "pads/ui/PadReadouts.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"

namespace
{
// Shared by the four bank buttons, which are children of this panel: turning one on turns the
// others off.
constexpr int bankRadioGroup = 4713;
// About 30 ticks a second; the meter fall and the slower device polling in tick() are both counted
// in these steps.
constexpr int tickMs = 33;

// Scales red, green and blue by 5/7 (about 0.71) and keeps alpha, so a channel of 0.70 becomes
// 0.50. Toggles that are on get this darker accent.
juce::Colour learnOnColour()
{
    const auto c = Theme::accentBlue;
    const float k = 5.0f / 7.0f;
    return juce::Colour::fromFloatRGBA(c.getFloatRed() * k, c.getFloatGreen() * k, c.getFloatBlue() * k,
                                       c.getFloatAlpha());
}

/** Digits of a note or CC field: empty = none (-1), else 0..127. */
int midiNumberFrom(const juce::String& text)
{
    const auto t = text.trim();
    // Blank text gives -1, "64" gives 64 and "200" is held at 127.
    return t.isEmpty() ? -1 : juce::jlimit(0, 127, t.getIntValue());
}

} // namespace

// The order of the steps matters. The cells must exist before setSize, because resized() places
// each of them, and before applyHelpTexts, which reaches into their knobs. Listening and the timer
// start last, as both call back into code that uses the whole panel.
PadPanel::PadPanel(SamplePads& model)
    : pads(model), stopButton(PadIconButton::stop, Lang::tr("Stop all pads"),
                              Lang::tr("Stop all playing pads. Right-click: MIDI Learn (note or CC).")),
      undoButton(PadIconButton::undo, Lang::tr("Undo"), VellHelp::winKeyNames(Lang::tr("Undo (Ctrl+Z)"))),
      redoButton(PadIconButton::redo, Lang::tr("Redo"),
                 VellHelp::winKeyNames(Lang::tr("Redo (Ctrl+Shift+Z)"))),
      pinButton(PadIconButton::pin, Lang::tr("Pin to the mixer"),
                Lang::tr("Moves the Sample Pads to the right of the master channel as a listing")),
      listingButton(PadIconButton::listing, Lang::tr("Show as a listing"),
                    Lang::tr("Shows the Sample Pads in this window as a listing; the grid icon there brings "
                             "the pads back")),
      moreButton(PadIconButton::more, Lang::tr("More"),
                 Lang::tr("Load or save a pad kit, select all pads, Reset Window")),
      waveEdit(model)
{
    buildHeader();
    buildEditor();

    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        // The cell reports gestures by pad number and the panel decides what they mean for the
        // selection. The callbacks capture this, which holds because the panel owns the cells.
        auto cell = std::make_unique<PadCell>(pads, i);
        cell->onPressed = [this](int p, const juce::ModifierKeys& m) { selectPad(p, m); };
        cell->onGainDelta = [this](int p, float d) { moveSelectionGain(p, d); };
        cell->onGainReset = [this](int p) { resetSelectionGain(p); };
        cell->onRename = [this](int p) { askRename(p); };
        cell->onMidiLearn = [this](int p) { startMidiLearn(p); };
        cell->onKeyLearn = [this](int p) { startKeyLearn(p); };
        cell->onClearKey = [this](int p)
        {
            // Key code 0 stands for "no key", as in keyPressed and refreshPadInfo.
            pads.setPadKey(p, 0);
            refreshPads();
        };
        cell->onLoadFiles = [this](int p, const juce::Array<juce::File>& f) { dropOnPad(p, f); };
        cell->onImportFolders = [this](int p, const juce::Array<juce::File>& f) { importFolder(p, f); };
        // The cell sends a screen position, since the pointer may be over a different pad by then;
        // the pad under it becomes the highlighted target.
        cell->onDragMove = [this](int, juce::Point<int> pos) { setDropTarget(padAtScreenPoint(pos)); };
        cell->onDragEnd = [this](int p, juce::Point<int> pos) { dragEnded(p, pos); };
        // Added hidden: showBank decides which 16 cells are visible.
        addChildComponent(*cell);
        cells[(size_t) i] = std::move(cell);
    }
    for (int b = 0; b < 4; ++b)
    {
        auto& button = bankButtons[(size_t) b];
        const auto text = Lang::tr("Bank ") + juce::String::charToString((juce::juce_wchar)('A' + b));
        button.setButtonText(text);
        button.setTitle(text);
        button.setTooltip(Lang::tr("Shows the 16 pads of this bank: ") + text);
        button.setDescription(button.getTooltip());
        button.setClickingTogglesState(true);
        // The shown bank reads as pressed.
        button.setColour(juce::TextButton::buttonOnColourId, learnOnColour());
        button.setRadioGroupId(bankRadioGroup, juce::dontSendNotification);
        button.onClick = [this, b]
        {
            // A button that the radio group turns off can get a click callback too, so the toggle
            // state is tested. A click on the bank already shown must not reset the selection.
            if (bankButtons[(size_t) b].getToggleState() && b != currentBank)
                switchBank(b);
        };
        addAndMakeVisible(button);
    }
    // Sets the bank before the first selectPad, which compares its pad with currentBank.
    showBank(0);

    // The marker file is the stored state of the fold: present means the waveform is shown, absent
    // means folded. Without a usable path the panel opens folded.
    const auto marker = padWaveMarkerFile();
    waveHidden = marker == juce::File() || !marker.existsAsFile();
    foldArrow.folded = waveHidden;
    waveEdit.setVisible(!waveHidden);
    // Calls resized(), so waveHidden has to be final by now.
    setSize(width, waveHidden ? heightFolded : heightShown);
    setWantsKeyboardFocus(true);

    selectPad(0);
    refreshPads();
    applyHelpTexts();
    pads.addListener(this);
    startTimer(tickMs);
}

// The model outlives the panel, being held by reference, so it must stop calling this listener
// before the members go.
PadPanel::~PadPanel()
{
    pads.removeListener(this);
    stopTimer();
}

// Brings gains, pad details and header controls up to date after a model change. Unlike
// refreshPads it does not hand the pad to the waveform again.
void PadPanel::padsChanged()
{
    // The waveform keeps its pad and its peaks: only a new sample, seen by its serial, redraws them.
    for (auto& c : cells)
        c->refreshGain();
    waveEdit.repaint();
    refreshPadInfo();
    velButton.setToggleState(pads.isVelocitySensitive(), juce::dontSendNotification);
    normButton.setToggleState(pads.isNormalizing(), juce::dontSendNotification);
    // Combo ids are the channel plus one, because a ComboBox uses id 0 for "nothing selected": all
    // channels (0) is id 1, channel 10 is id 11.
    channelCombo.setSelectedId(pads.getMidiChannel() + 1, juce::dontSendNotification);
    // Differences up to 0.05 dB leave the knob alone: with the knob at -3.00, a model value of
    // -3.04 does not move it and -3.10 does. The flag makes the knob's own callback return early,
    // so the value is not written back to the model.
    if (!settingMaster && std::abs(masterKnob.getValue() - pads.getMasterGainDb()) > 0.05f)
    {
        settingMaster = true;
        masterKnob.setValue(pads.getMasterGainDb());
        settingMaster = false;
    }
    updateMasterLabel();
}

// Sets texts, start values and callbacks of the top strip. Start values are read from the model
// without notification, or before the callback is installed, so building the panel changes no
// setting.
void PadPanel::buildHeader()
{
    for (auto* label : {&title, &hintLabel, &nameLabel, &infoLabel, &noteLabel, &ccLabel, &chokeLabel,
                        &midiInLabel, &chLabel, &keyLabel, &recTimeLabel, &masterLabel, &masterValue})
    {
        const bool strong = label == &title || label == &nameLabel;
        label->setFont(juce::Font(strong ? 13.0f : 11.0f, strong ? juce::Font::bold : juce::Font::plain));
        const bool normal = strong || label == &masterValue;
        label->setColour(juce::Label::textColourId, normal ? Theme::textNormal : Theme::textDim);
        addAndMakeVisible(*label);
    }
    recTimeLabel.setVisible(false);
    title.setText(Lang::tr("SAMPLE PADS"), juce::dontSendNotification);
    midiInLabel.setText(Lang::tr("MIDI In"), juce::dontSendNotification);
    chLabel.setText("Ch", juce::dontSendNotification);
    masterLabel.setText(Lang::tr("Master"), juce::dontSendNotification);
    hintLabel.setJustificationType(juce::Justification::centredRight);
    masterLabel.setJustificationType(juce::Justification::centredRight);

    stopButton.onClick = [this] { pads.stopAll(); };
    stopButton.onRightClick = [this](const juce::MouseEvent&)
    { showStopLearnMenu(pads, CommandRegistry::of(*this)); };
    velButton.setButtonText(Lang::tr("Vel"));
    normButton.setButtonText(Lang::tr("Norm"));
    for (auto* b : {&velButton, &normButton, &learnButton, &keyButton})
    {
        b->setClickingTogglesState(true);
        b->setColour(juce::TextButton::buttonOnColourId, learnOnColour());
    }
    velButton.setToggleState(pads.isVelocitySensitive(), juce::dontSendNotification);
    normButton.setToggleState(pads.isNormalizing(), juce::dontSendNotification);
    velButton.onClick = [this] { pads.setVelocitySensitive(velButton.getToggleState()); };
    normButton.onClick = [this] { pads.setNormalize(normButton.getToggleState()); };

    channelCombo.addItem(Lang::tr("All"), 1);
    for (int c = 1; c <= 16; ++c)
        channelCombo.addItem(juce::String(c), c + 1);
    channelCombo.setSelectedId(pads.getMidiChannel() + 1, juce::dontSendNotification);
    // The reverse of the id rule: id 11 gives channel 10. With nothing selected, id 0 would give
    // -1 and is held at 0, all channels.
    channelCombo.onChange = [this]
    { pads.setMidiChannel(juce::jlimit(0, 16, channelCombo.getSelectedId() - 1)); };
    portCombo.onChange = [this]
    {
        const int id = portCombo.getSelectedId();
        // Id 1 is "All ports", stored as "*"; id 4 is portIds[2]. The size test keeps an id
        // without a matching entry from indexing past the list and falls back to "*".
        pads.setMidiPort(id > 1 && id - 2 < portIds.size() ? portIds[id - 2] : juce::String("*"));
    };
    portCombo.setTextWhenNoChoicesAvailable(Lang::tr("No inputs"));
    refreshMidiPorts();

    // The undo target is looked up at each click: the header is built in the constructor, when the
    // panel has no parent window yet.
    undoButton.onClick = [this] { MixerUndo::step(WindowServices::find<MixerUndo::Target>(*this), false); };
    redoButton.onClick = [this] { MixerUndo::step(WindowServices::find<MixerUndo::Target>(*this), true); };
    masterKnob.setValue(pads.getMasterGainDb());
    masterKnob.onValueChange = [this](float db)
    {
        // Set while the panel itself moves the knob to match the model; just a user's move may
        // pass on.
        if (settingMaster)
            return;
        pads.setMasterGainDb(db);
        updateMasterLabel();
    };
    updateMasterLabel();
    listingButton.onClick = [this]
    {
        // The host of the panel sets these callbacks; an unset one makes the button do nothing.
        if (onShowListing)
            onShowListing();
    };
    pinButton.onClick = [this]
    {
        if (onPinToMixer)
            onPinToMixer();
    };
    moreButton.onClick = [this] { showMoreMenu(); };

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &stopButton, &velButton, &normButton, &portCombo, &channelCombo, &undoButton, &redoButton,
             &masterKnob, &listingButton, &pinButton, &moreButton})
        addAndMakeVisible(*c);
}

// Sets up the lower row. Its callbacks read currentPad when they run, so they act on the pad
// selected at that moment and need no rewiring when the selection changes.
void PadPanel::buildEditor()
{
    noteLabel.setText(Lang::tr("MIDI Note"), juce::dontSendNotification);
    ccLabel.setText("CC", juce::dontSendNotification);
    chokeLabel.setText(Lang::tr("Choke"), juce::dontSendNotification);
    keyLabel.setText(Lang::tr("Key"), juce::dontSendNotification);

    foldArrow.setTitle(Lang::tr("Waveform panel"));
    foldArrow.setDescription(Lang::tr("Shows or hides the waveform of the selected pad"));
    foldArrow.setTooltip(Lang::tr("Show / hide the waveform"));
    foldArrow.onClick = [this] { setWaveformHidden(!waveHidden); };

    chokeCombo.addItem("-", 1);
    for (int c = 1; c <= 8; ++c)
        chokeCombo.addItem(juce::String(c), c + 1);
    // Id 1 is "-", choke group 0, and ids 2 to 9 are groups 1 to 8. refreshPadInfo uses the same
    // offset the other way.
    chokeCombo.onChange = [this]
    {
        pads.setPadChoke(currentPad, juce::jlimit(0, 8, chokeCombo.getSelectedId() - 1));
        cells[(size_t) currentPad]->repaint();
    };

    renameButton.setButtonText(Lang::tr("Rename"));
    renameButton.onClick = [this] { askRename(currentPad); };
    playButton.setButtonText(Lang::tr("Play"));
    playButton.onClick = [this] { pads.trigger(currentPad, 1.0f); };
    clearButton.setButtonText(Lang::tr("Clear"));
    clearButton.onClick = [this]
    {
        pads.clearPad(currentPad);
        refreshPads();
    };
    // Trimming in the waveform changes the "play" time in the info text, so that is worked out
    // again.
    waveEdit.onChanged = [this] { refreshPadInfo(); };

    for (auto* editor : {&noteEditor, &ccEditor})
    {
        // Three digits still allow numbers up to 999; midiNumberFrom brings them into the MIDI
        // range when the field is committed.
        editor->setInputRestrictions(3, "0123456789");
        editor->setJustification(juce::Justification::centred);
        editor->setColour(juce::TextEditor::backgroundColourId, Theme::topbarBg);
        editor->setTextToShowWhenEmpty("-", Theme::textDim);
    }
    // Return also gives the focus away: while the field has it, refreshPadInfo leaves the text
    // alone and typed keys go to the field, not to the pads.
    noteEditor.onReturnKey = [this]
    {
        commitNote();
        noteEditor.giveAwayKeyboardFocus();
    };
    noteEditor.onFocusLost = [this] { commitNote(); };
    ccEditor.onReturnKey = [this]
    {
        commitCc();
        ccEditor.giveAwayKeyboardFocus();
    };
    ccEditor.onFocusLost = [this] { commitCc(); };

    learnButton.setButtonText(Lang::tr("Learn"));
    // Turning the button off by hand cancels the learn. When the model ends it, tick() sees a
    // negative target and turns the button off.
    learnButton.onClick = [this]
    { pads.setLearnTarget(learnButton.getToggleState() ? currentPad : SamplePads::noLearn); };
    // The toggle state is the whole "waiting for a key" state: keyPressed tests it and takes the
    // next key for the current pad. The panel needs the focus for that key to arrive; a second
    // click ends the wait.
    keyButton.onClick = [this]
    {
        if (keyButton.getToggleState())
            grabKeyboardFocus();
        refreshPadInfo();
    };
    // Their labels are objects of their own to a screen reader: the controls carry the names too.
    masterKnob.setTitle(Lang::tr("Master volume"));
    portCombo.setTitle(Lang::tr("MIDI In"));
    channelCombo.setTitle(Lang::tr("MIDI channel"));
    sourceCombo.setTitle(Lang::tr("Record source"));
    chokeCombo.setTitle(Lang::tr("Choke"));
    noteEditor.setTitle(Lang::tr("MIDI Note"));
    ccEditor.setTitle(Lang::tr("MIDI CC"));
    resetButton.setButtonText(Lang::tr("Reset Window"));
    resetButton.setTitle(Lang::tr("Reset Window"));
    resetButton.setTooltip(Lang::tr("Back to the opening size of the window, with the waveform folded"));
    resetButton.setDescription(resetButton.getTooltip());
    resetButton.onClick = [this]
    {
        // Folded first, so that the window is reset with the folded height already in place. If
        // the waveform is hidden already this step returns at once and the reset still runs.
        setWaveformHidden(true);
        if (onResetWindow)
            onResetWindow();
    };
    sourceCombo.setTextWhenNothingSelected(Lang::tr("Record source"));
    sourceCombo.onChange = [this]
    {
        // The model keeps the combo id here, which is the option's id plus one.
        // refreshRecordSources selects by that same number; toggleRecording takes the one off
        // again.
        if (const int id = sourceCombo.getSelectedId(); id > 0)
            pads.setRecordSourceChoice(id);
    };
    recButton.setButtonText(Lang::tr("Rec"));
    recButton.setClickingTogglesState(true);
    recButton.setColour(juce::TextButton::buttonOnColourId, Theme::muteRed);
    recButton.onClick = [this] { toggleRecording(); };

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &foldArrow, &chokeCombo, &renameButton, &playButton, &clearButton, &noteEditor, &ccEditor,
             &learnButton, &keyButton, &resetButton, &sourceCombo, &recButton})
        addAndMakeVisible(*c);
    // Added without being shown: the constructor sets its visibility from the marker file.
    addChildComponent(waveEdit);
}

// The click has already flipped the button when this runs, so "on" means the user wants to start.
// Stopping is just a request to the model; tick() follows the recording to its end.
void PadPanel::toggleRecording()
{
    if (recButton.getToggleState())
    {
        const int id = sourceCombo.getSelectedId();
        // Combo id 1 is source 0, hence id - 1. With no source chosen (id 0), or when the model
        // refuses to start, the button goes back off without another callback.
        if (id <= 0 || !pads.startPadRecording(currentPad, id - 1))
            recButton.setToggleState(false, juce::dontSendNotification);
        return;
    }
    pads.requestRecordStop();
}

// Goes through a table of help keys and controls. The note and CC labels share the keys of their
// fields, so both show the same help. A new control needs a row here to get a keyed text.
void PadPanel::applyHelpTexts()
{
    struct Row
    {
        const char* key;
        juce::SettableTooltipClient* target;
    };
    const Row rows[] = {
        {"h.pad.midiPort", &portCombo}, {"h.pad.midiCh", &channelCombo}, {"h.pad.vel", &velButton},
        {"h.pad.norm", &normButton},    {"h.pad.undo", &undoButton},     {"h.pad.redo", &redoButton},
        {"h.pad.stop", &stopButton},    {"h.pad.key", &keyButton},       {"h.pad.recSource", &sourceCombo},
        {"h.pad.rec", &recButton},      {"h.pad.choke", &chokeCombo},    {"h.pad.rename", &renameButton},
        {"h.pad.clear", &clearButton},  {"h.pad.note", &noteEditor},     {"h.pad.cc", &ccEditor},
        {"h.pad.learn", &learnButton},  {"h.pad.play", &playButton},     {"h.pad.wave", &waveEdit},
        {"h.pad.note", &noteLabel},     {"h.pad.cc", &ccLabel},
    };
    for (const auto& row : rows)
        row.target->setTooltip(VellHelp::text(row.key));
    masterKnob.setTooltip(
        Lang::tr("Master volume of the Sample Pads (all pads together). Double-click = 0 dB."));
    for (auto& c : cells)
        c->knob().setTooltip(VellHelp::text("h.pad.gain"));
}

// Reads the model and not the knob, so the text is the gain the model holds even where the knob is
// up to 0.05 dB off.
void PadPanel::updateMasterLabel()
{
    masterValue.setText(PadReadouts::gainText(pads.getMasterGainDb()), juce::dontSendNotification);
}

// Writes the field to the current pad. An emptied field gives -1 and so takes the note away.
void PadPanel::commitNote()
{
    pads.setPadNote(currentPad, midiNumberFrom(noteEditor.getText()));
    cells[(size_t) currentPad]->repaint();
}

void PadPanel::commitCc()
{
    pads.setPadCc(currentPad, midiNumberFrom(ccEditor.getText()));
    cells[(size_t) currentPad]->repaint();
}

// Rebuilds the port list when the set of inputs has changed. Runs once from the constructor and
// then about once a second from tick(), so plugged and unplugged devices show up without a device
// callback.
void PadPanel::refreshMidiPorts()
{
    // A listMidiInputs function, when set, takes the place of the system's device list.
    const auto inputs = listMidiInputs ? listMidiInputs() : juce::MidiInput::getAvailableDevices();
    juce::String signature;
    for (const auto& d : inputs)
        signature << d.identifier << "|";
    // Until an input has been seen the list stays empty; the box says why instead of standing blank (as
    // its text, so a screen reader reads it too).
    if (const auto none = Lang::tr("No inputs"); portCombo.getNumItems() == 0 && portCombo.getText() != none)
        portCombo.setText(none, juce::dontSendNotification);
    // The joined identifiers tell whether anything changed. An open pop-up is left alone, because
    // a rebuild would change the list under the user's pointer; as the signature is not stored
    // then, the next round tries again.
    if (signature == portSignature || portCombo.isPopupActive())
        return;
    portSignature = signature;
    portIds.clear();
    portCombo.clear(juce::dontSendNotification);
    portCombo.addItem(Lang::tr("All ports"), 1);
    int chosen = 1;
    for (int i = 0; i < inputs.size(); ++i)
    {
        // Each input gets an entry here, even one without a name that gets no menu item. That
        // keeps portIds[id - 2] right: the third input has id 4 and index 2.
        portIds.add(inputs[i].identifier);
        if (inputs[i].name.isNotEmpty())
            portCombo.addItem(inputs[i].name, i + 2);
        if (inputs[i].identifier == pads.getMidiPort())
            chosen = i + 2;
    }
    // When the model's port is not connected, the box shows "All ports" but the model keeps its
    // port, as no notification is sent. The port is selected again once the device is back.
    portCombo.setSelectedId(chosen, juce::dontSendNotification);
}

// Refills the record sources when their ids or labels change. Nothing is touched while a recording
// runs or is stopping, or while the list is open, so the shown source stays the one in use.
void PadPanel::refreshRecordSources()
{
    const int state = pads.getRecordState();
    if (!pads.hasRecordSources() || sourceCombo.isPopupActive() || state == SamplePads::recordRunning ||
        state == SamplePads::recordStopRequested)
        return;
    const auto list = pads.recordSources();
    juce::String signature;
    for (const auto& option : list)
        signature << option.id << ":" << option.label << "|";
    if (signature == sourceSignature)
        return;
    sourceSignature = signature;
    // Read before the list is cleared, since clearing drops the selection. What the box shows goes
    // first; the model's stored choice fills in when nothing is selected yet.
    const int chosen =
        sourceCombo.getSelectedId() > 0 ? sourceCombo.getSelectedId() : pads.getRecordSourceChoice();
    sourceCombo.clear(juce::dontSendNotification);
    // An option id of -1 would become item id 0, which a ComboBox keeps for "nothing selected".
    for (const auto& option : list)
        if (option.label.isNotEmpty() && option.id != -1)
            sourceCombo.addItem(option.label, option.id + 1);
    sourceCombo.setSelectedId(chosen, juce::dontSendNotification);
}

// The full refresh, for changes that may put another sample or key on a pad: redraws the cells and
// gives the current pad to the waveform again.
void PadPanel::refreshPads()
{
    for (auto& c : cells)
    {
        c->refreshGain();
        c->repaint();
    }
    waveEdit.setPad(currentPad);
    refreshPadInfo();
}

// Fills the editor row from the current pad. It sends no notifications, so it may be called after
// any change without writing to the model.
void PadPanel::refreshPadInfo()
{
    const auto& pad = pads.pad(currentPad);
    auto name = Lang::tr("Pad ") + SamplePads::padLabel(currentPad);
    if (pad.name.isNotEmpty())
        name << "  -  " << pad.name;
    nameLabel.setText(name, juce::dontSendNotification);

    juce::String info;
    // The sample pointer is loaded once and may be null for an empty pad; the rate test avoids a
    // division by zero.
    if (const auto* s = pad.sample.load(); s != nullptr && s->sampleRate > 0.0)
    {
        const double seconds = (double) s->length / s->sampleRate;
        // Start and end are fractions of the sample. 96000 samples at 48000 Hz are 2.00 s; with
        // start 0.25 and end 0.75 the played part is 1.00 s.
        const double played = seconds * (double) (pad.end.load() - pad.start.load());
        info << juce::String(seconds, 2) << " s   " << (int) s->sampleRate << Lang::tr(" Hz   play ")
             << juce::String(played, 2) << " s";
    }
    infoLabel.setText(info, juce::dontSendNotification);
    // An empty pad has no details: an empty label would be one without a name.
    infoLabel.setVisible(info.isNotEmpty());
    // A learn prompt stays until the next selection sets the selection hint again.
    if (keyButton.getToggleState())
        hintLabel.setText(Lang::tr("Press a computer key (Backspace = clear, Esc = cancel)"),
                          juce::dontSendNotification);
    else if (learnButton.getToggleState())
        hintLabel.setText(Lang::tr("Play a MIDI note or move a controller"), juce::dontSendNotification);
    chokeCombo.setSelectedId(juce::jlimit(0, 8, pad.choke.load()) + 1, juce::dontSendNotification);
    // A field being typed in is not overwritten. A negative note or CC means none and leaves the
    // field empty, which shows the dash.
    if (!noteEditor.hasKeyboardFocus(true))
        noteEditor.setText(pad.note.load() >= 0 ? juce::String(pad.note.load()) : juce::String(),
                           juce::dontSendNotification);
    if (!ccEditor.hasKeyboardFocus(true))
        ccEditor.setText(pad.cc.load() >= 0 ? juce::String(pad.cc.load()) : juce::String(),
                         juce::dontSendNotification);
    const auto keyText = pad.key != 0 ? KeyCommands::keyPressText(juce::KeyPress(pad.key)) : juce::String();
    keyButton.setButtonText(keyButton.getToggleState() ? Lang::tr("Press key")
                            : keyText.isNotEmpty()     ? keyText
                                                       : juce::String("-"));
    // The button shows only its value: a screen reader hears what it is first, and "none" for the dash.
    keyButton.setTitle(Lang::tr("Key") + ", " +
                       (keyButton.getToggleState() ? Lang::tr("Press key")
                        : keyText.isNotEmpty()     ? keyText
                                                   : Lang::tr("none")));
}

// Folds or opens the waveform, stores that in the marker file and resizes the panel. The
// constructor sets the state directly instead, so opening the panel announces nothing and rewrites
// no file.
void PadPanel::setWaveformHidden(bool hidden)
{
    if (hidden == waveHidden)
        return;
    waveHidden = hidden;
    foldArrow.folded = hidden;
    foldArrow.repaint();
    waveEdit.setVisible(!hidden);
    // The marker's existence is the setting: hiding deletes it, showing creates it, after its
    // folder. If the folder cannot be made the waveform still opens, but the state is not stored.
    const auto marker = padWaveMarkerFile();
    if (hidden)
        marker.deleteFile();
    else if (marker.getParentDirectory().createDirectory())
        marker.create();
    // resized() reads waveHidden, so the flag is set before this; the callback below then finds
    // the new height.
    setSize(getWidth(), hidden ? heightFolded : heightShown);
    repaint();
    A11y::announce(*this, Lang::tr(hidden ? "Waveform hidden" : "Waveform shown"), false);
    if (onHeightChanged)
        onHeightChanged();
}

// The central way to change the selection. A plain click selects one pad, Ctrl (Command on a Mac)
// toggles one and Shift takes the range from the anchor. On return the selection is not empty,
// lies within one bank and contains currentPad.
void PadPanel::selectPad(int a, juce::ModifierKeys mods)
{
    a = juce::jlimit(0, SamplePads::numPads - 1, a);
    // A pad of another bank brings that bank up. The old selection and anchor go, so a range
    // cannot reach across banks.
    if (a / 16 != currentBank)
    {
        showBank(a / 16);
        selection.clear();
        anchorPad = -1;
    }
    if (selection.empty())
        selection.insert(a);
    if (mods.isCommandDown())
    {
        // Ctrl toggles a pad, but never removes the last one.
        if (selection.count(a) == 0 || selection.size() < 2)
            selection.insert(a);
        else
            selection.erase(a);
    }
    else if (mods.isShiftDown() && anchorPad >= 0)
    {
        // The range replaces the selection and the anchor stays: with anchor 2, Shift on 5 gives 2
        // to 5, and Shift on 0 after that gives 0 to 2.
        selection.clear();
        for (int p = juce::jmin(a, anchorPad); p <= juce::jmax(a, anchorPad); ++p)
            selection.insert(p);
    }
    else
        selection = {a};
    if (!mods.isShiftDown())
        anchorPad = a;
    // A pad just toggled off cannot stay current: with 3 and 7 selected, Ctrl on 7 leaves 3, which
    // becomes the current pad.
    currentPad = selection.count(a) != 0 ? a : *selection.begin();
    updateSelectionView();
}

// Copies the selection into the cells and the editor row. The hint is written before
// refreshPadInfo, which puts a learn prompt over it while a learn is on.
void PadPanel::updateSelectionView()
{
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        auto& c = *cells[(size_t) i];
        c.selected = selection.count(i) != 0;
        c.current = i == currentPad;
        c.repaint();
    }
    hintLabel.setText(selection.size() < 2
                          ? juce::String("Drag = move pad")
                          : juce::String((int) selection.size()) + Lang::tr(" selected: knob moves all"),
                      juce::dontSendNotification);
    waveEdit.setPad(currentPad);
    refreshPadInfo();
    // Pad keys and key learning arrive through keyPressed, which needs the focus. The first
    // selection runs in the constructor, when the panel is not on screen and cannot take it.
    if (isShowing())
        grabKeyboardFocus();
}

// Adds the 16 pads of the shown bank, for example 16 to 31 for bank 1. The current pad is one of
// them and stays.
void PadPanel::selectAllInBank()
{
    for (int p = currentBank * 16; p < currentBank * 16 + 16; ++p)
        selection.insert(p);
    updateSelectionView();
}

// Changes visibility and the pressed button, not the selection. The button is set without
// notification, as its onClick would call switchBank again.
void PadPanel::showBank(int bank)
{
    currentBank = juce::jlimit(0, 3, bank);
    for (int i = 0; i < SamplePads::numPads; ++i)
        cells[(size_t) i]->setVisible(i / 16 == currentBank);
    bankButtons[(size_t) currentBank].setToggleState(true, juce::dontSendNotification);
}

void PadPanel::switchBank(int bank)
{
    showBank(bank);
    // Cleared by hand: showBank has already moved currentBank, so selectPad below sees no change
    // of bank and would not drop the old selection and anchor.
    selection.clear();
    anchorPad = -1;
    selectPad(currentBank * 16);
    refreshPads();
    A11y::announce(
        *this, Lang::tr("Bank ") + juce::String::charToString((juce::juce_wchar)('A' + currentBank)), false);
}

// Moves the other selected pads by the same amount as pad p; p itself is skipped so that the
// change is not added to it here. Does nothing for a single pad or one outside the selection.
void PadPanel::moveSelectionGain(int p, float delta)
{
    if (selection.count(p) == 0 || selection.size() < 2)
        return;
    for (int q : selection)
    {
        if (q == p)
            continue;
        // Each pad is limited on its own. A change of +3 takes -8 and -5 to -5 and -2, but a pad
        // at the top limit stays there while the rest move, so the distances between pads can
        // shrink.
        const float db =
            juce::jlimit(SamplePads::minGainDb, SamplePads::maxGainDb, pads.pad(q).gainDb + delta);
        pads.setPadGainDb(q, db);
        cells[(size_t) q]->refreshGain();
    }
}

// Sets the whole selection to 0 dB, pad p included, and also works with just one pad selected.
void PadPanel::resetSelectionGain(int p)
{
    if (selection.count(p) == 0)
        return;
    for (int q : selection)
    {
        pads.setPadGainDb(q, 0.0f);
        cells[(size_t) q]->refreshGain();
    }
}

// The first file replaces what pad a holds; the rest go to empty pads after it in the same bank.
// For a drop on pad 18 the end is (18 / 16) * 16 + 16 = 32, so they may use 19 to 31.
void PadPanel::dropOnPad(int a, const juce::Array<juce::File>& files)
{
    if (files.isEmpty())
        return;
    pads.loadSample(a, files.getFirst());
    juce::Array<juce::File> rest(files);
    rest.remove(0);
    fillEmptyPads(rest, a + 1, (a / 16) * 16 + 16);
    selectPad(a);
    refreshPads();
}

// Gives each file the next empty pad from first up to, but not including, end. With samples on 16
// and 18, two files from 16 land on 17 and 19. Files left over when the range is full are not
// loaded.
void PadPanel::fillEmptyPads(const juce::Array<juce::File>& files, int first, int end)
{
    int pad = first;
    for (const auto& file : files)
    {
        while (pad < end && pads.pad(pad).sample.load() != nullptr)
            ++pad;
        if (pad >= end)
            break;
        // The next file goes past this pad whether or not it loaded.
        pads.loadSample(pad++, file);
    }
    refreshPads();
}

// Highlights one cell, or none for -1. Cells whose state stays the same are not redrawn, since
// this runs on each drag move.
void PadPanel::setDropTarget(int target)
{
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        auto& c = *cells[(size_t) i];
        if (c.dragTarget != (i == target))
        {
            c.dragTarget = i == target;
            c.repaint();
        }
    }
}

int PadPanel::padAtScreenPoint(juce::Point<int> pos) const
{
    // The visibility test is needed because the cells of all banks share the same positions: a
    // point over the grid lies inside a cell of each bank. Returns -1 off the grid.
    for (int i = 0; i < SamplePads::numPads; ++i)
        if (cells[(size_t) i]->isVisible() && cells[(size_t) i]->getScreenBounds().contains(pos))
            return i;
    return -1;
}

// Swaps the dragged pad with the one under the pointer and selects the place it went to. The
// highlight is cleared first, so it also goes when the drop is outside the grid or on the pad
// itself.
void PadPanel::dragEnded(int pad, juce::Point<int> pos)
{
    const int target = padAtScreenPoint(pos);
    setDropTarget(-1);
    if (target < 0 || target == pad)
        return;
    pads.swapPads(pad, target);
    refreshPads();
    selectPad(target);
}

// The More menu passes an empty folder list, a drop passes the folders themselves. The callback
// selects the pad it is given before the refresh.
void PadPanel::importFolder(int firstPad, const juce::Array<juce::File>& folders)
{
    PadFiles::importFolder(*this, pads, importChooser, firstPad, folders,
                           [this](int first)
                           {
                               selectPad(first);
                               refreshPads();
                           });
}

void PadPanel::askRename(int pad)
{
    PadFiles::askRename(*this, pads, pad, [this] { refreshPads(); });
}

void PadPanel::loadKit()
{
    PadFiles::loadKit(*this, pads, kitChooser, [this] { refreshPads(); });
}

void PadPanel::saveKit()
{
    PadFiles::saveKit(*this, pads, kitChooser);
}

// Selecting comes first, because it writes the selection hint that the prompt then replaces. The
// button is set without notification, so its onClick does not run and the learn target is set
// here.
void PadPanel::startMidiLearn(int a)
{
    selectPad(a);
    learnButton.setToggleState(true, juce::dontSendNotification);
    pads.setLearnTarget(a);
    hintLabel.setText(Lang::tr("Play a MIDI note or move a controller"), juce::dontSendNotification);
    A11y::announce(*this,
                   Lang::tr("Pad ") + SamplePads::padLabel(a) +
                       Lang::tr(": play a MIDI note or move a controller"),
                   false);
    refreshPadInfo();
}

// Arms the key button for this pad; keyPressed does the rest. The key goes to the pad that is
// current when it is pressed, so the pad is selected first.
void PadPanel::startKeyLearn(int a)
{
    selectPad(a);
    keyButton.setToggleState(true, juce::dontSendNotification);
    grabKeyboardFocus();
    hintLabel.setText(Lang::tr("Press a computer key (Backspace = clear, Esc = cancel)"),
                      juce::dontSendNotification);
    A11y::announce(*this,
                   Lang::tr("Pad ") + SamplePads::padLabel(a) +
                       Lang::tr(": press a computer key, Backspace clears, Escape cancels"),
                   false);
    refreshPadInfo();
}

// The ids are the contract with handleMoreMenuResult and do not follow the order on screen.
juce::PopupMenu PadPanel::buildMoreMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Load kit"));
    menu.addItem(2, Lang::tr("Save kit"));
    menu.addSeparator();
    menu.addItem(5, Lang::tr("Import Folder"));
    menu.addSeparator();
    menu.addItem(3, Lang::tr("Select all pads"));
    menu.addItem(4, Lang::tr("Reset Window"));
    return menu;
}

// A menu closed without a choice gives 0, which matches no branch. The import starts at the first
// pad of the shown bank.
void PadPanel::handleMoreMenuResult(int result)
{
    if (result == 1)
        loadKit();
    else if (result == 2)
        saveKit();
    else if (result == 5)
        importFolder(currentBank * 16, {});
    else if (result == 3)
        selectAllInBank();
    else if (result == 4)
        resetButton.triggerClick();
}

void PadPanel::showMoreMenu()
{
    // The menu returns at once and answers later, when the panel may be gone; the pointer is null
    // then.
    juce::Component::SafePointer<PadPanel> safe(this);
    buildMoreMenu().showMenuAsync(PadMenus::bigMenuOptions().withTargetComponent(&moreButton),
                                  [safe](int result)
                                  {
                                      if (safe != nullptr)
                                          safe->handleMoreMenuResult(result);
                                  });
}

// The periodic half of the panel: it fetches what other threads leave in the model and brings it
// to the controls on the message thread.
void PadPanel::tick()
{
    pads.purgeRetiredSamples();
    // A learn finished on a MIDI input thread is told to every view from here.
    pads.deliverPendingChange();
    for (auto& c : cells)
        c->refreshGainIfChanged();
    if (std::abs(masterKnob.getValue() - pads.getMasterGainDb()) > 0.05f)
    {
        // Puts the flag back to what it was and not simply to false, so a guard already set
        // further out stays on.
        const bool was = settingMaster;
        settingMaster = true;
        masterKnob.setValue(pads.getMasterGainDb());
        updateMasterLabel();
        settingMaster = was;
    }
    // 30 ticks of 33 ms are about one second: often enough for device and source lists, without
    // asking for them on each frame.
    if (++tickCount % 30 == 0)
    {
        refreshMidiPorts();
        refreshRecordSources();
    }

    // Rec also goes off when the listing wrote the recording.
    if (const int pad = PadReadouts::followRecording(pads, recButton, recTimeLabel); pad >= 0)
    {
        refreshPads();
        selectPad(pad);
    }
    // The recording time is a text only while one records: empty, it would be a label without a name.
    recTimeLabel.setVisible(recTimeLabel.getText().isNotEmpty());

    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        auto& c = *cells[(size_t) i];
        const auto& pad = pads.pad(i);
        // A waiting hit counts as playing, so the pad lights up even before its playing flag is
        // set.
        const bool playing = pad.playing.load() || pad.pendingVelocity.load() > 0.0f;
        // Rises at once and falls by 15 % a tick: 1.0, 0.85, 0.72 and so on. From full level it
        // drops below 0.002 after 39 ticks, about 1.3 s.
        const float level = juce::jmax(c.level * 0.85f, pad.level.load());
        // A falling level is always taken: skipping steps under 0.01 would freeze the bar above zero.
        const bool falling = level < c.level;
        // Skips cells with nothing worth drawing: a rise from 0.500 to 0.505 is ignored, while 0
        // to 0.003 is drawn because it crosses the visible threshold.
        if (playing == c.playing && (level > 0.002f) == (c.level > 0.002f) &&
            std::abs(level - c.level) <= 0.01f && !falling)
            continue;
        const bool pressedChanged = playing != c.playing;
        c.playing = playing;
        // Set to exactly zero at the end of the fall; otherwise the level would go on shrinking
        // and redraw the bar on each tick.
        c.level = level < 0.002f ? 0.0f : level;
        // A moving level only touches the bar; the pad's look changes with its playing state.
        if (pressedChanged)
            c.repaint();
        else
            c.repaintLevel();
    }

    // The model has ended the learn while the button is still on: turn it off and show the new
    // note or CC in the fields and on the cells.
    if (learnButton.getToggleState() && pads.getLearnTarget() < 0)
    {
        learnButton.setToggleState(false, juce::dontSendNotification);
        refreshPadInfo();
        for (auto& c : cells)
            c->repaint();
    }
}

// Draws the backgrounds that resized() lays its controls over, so the two must agree: the grid
// panel ends at 38 + 496 = 534, where the hint strip begins, and the editor panel uses the same
// height e.
void PadPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(Theme::stripAreaBg);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, 0, w, 36);
    g.setColour(Theme::sectionBorder);
    g.fillRect(0, 36, w, 1);
    Theme::paintPanel(g, {3, 38, w - 6, 496}, 7.0f);
    const int e = juce::jmin(editorHeight(), h);
    Theme::paintPanel(g, {3, h - e + 2, w - 6, e - 4}, 7.0f);
}

// Places the controls in fixed pixels: the left header group counts from the left edge, the right
// one back from the width w. The grid hangs from the top and the editor from the bottom, and the
// hint strip takes the space between.
void PadPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int rowH = juce::jmin(44, h);
    moreButton.setBounds(w - 40, 8, 30, 28);
    pinButton.setBounds(w - 70, 8, 30, 28);
    listingButton.setBounds(w - 100, 8, 30, 28);
    masterValue.setBounds(w - 166, 0, 56, rowH);
    masterKnob.setBounds(w - 190 + 2, 11, 22, 22);
    redoButton.setBounds(w - 232, 8, 30, 28);
    undoButton.setBounds(w - 262, 8, 30, 28);
    stopButton.setBounds(10, 8, 30, 28);
    velButton.setBounds(44, 9, 44, 26);
    normButton.setBounds(92, 9, 50, 26);
    midiInLabel.setBounds(156, 0, 46, rowH);
    portCombo.setBounds(202, 9, 112, 26);
    chLabel.setBounds(322, 0, 22, rowH);
    channelCombo.setBounds(344, 9, 52, 26);
    hintLabel.setBounds({});
    title.setBounds({});
    masterLabel.setBounds({});

    // 34 is two margins of 8 and three gaps of 6. The last button takes what the division leaves:
    // at w = 737 the first three are 175 wide and the fourth is 178.
    const int bankW = (w - 34) / 4;
    for (int b = 0; b < 4; ++b)
    {
        const int x = 8 + b * (bankW + 6);
        bankButtons[(size_t) b].setBounds(x, 43, b == 3 ? juce::jmax(0, w - 8 - x) : bankW, 26);
    }
    // Pad 22 is column 2 and row 1 of its bank, so it sits at x 368, y 190. Hidden banks are
    // placed too, so showBank needs no new layout.
    for (int i = 0; i < SamplePads::numPads; ++i)
        cells[(size_t) i]->setBounds(8 + 180 * (i % 4), 74 + 116 * ((i / 4) % 4), 172, 108);

    const int e = juce::jmin(editorHeight(), h);
    const int t = h - e;
    // The header has no room for a learn prompt: the hint reads in the strip between the grid's panel
    // and the editor's, which is as wide as the panel.
    hintLabel.setBounds(8, 534, juce::jmax(0, w - 16), juce::jmax(0, t - 534));
    const int b = e - 8;
    const int c = juce::jmin(26, b);
    foldArrow.setBounds(8, t + 6, 22, 22);
    nameLabel.setBounds(30, t + 4, 200, c);
    infoLabel.setBounds(230, t + 4, 186, c);
    chokeLabel.setBounds(416, t + 4, 40, c);
    chokeCombo.setBounds(456, t + 6, 60, 22);
    clearButton.setBounds(w - 68, t + 4, 60, c);
    playButton.setBounds(w - 134, t + 4, 60, c);
    {
        // "Rename" needs about 60 px in every look; the choke box gives up what it does not use.
        const int right = w - 140, left = juce::jmax(520, right - 90);
        // The choke box ends at 516, so the button starts no further left than 520. At w = 740 it
        // runs from 520 to 600, 80 px wide.
        renameButton.setBounds(left, t + 4, juce::jmax(0, right - left), c);
    }
    const int m = juce::jmin(28, b - c);
    // The waveform gets what the rows above and below leave: with e = 200 that is 192 - 26 - 28 -
    // 6 = 132 px. The lower limit keeps the height from going negative in a short panel.
    waveEdit.setBounds(8, t + c + 4, w - 16, waveHidden ? 0 : juce::jmax(0, b - c - m - 6));

    const int y = h - 32;
    noteLabel.setBounds(8, y, 66, m);
    noteEditor.setBounds(74, y + 2, 44, m - 4);
    ccLabel.setBounds(124, y, 24, m);
    ccEditor.setBounds(148, y + 2, 44, m - 4);
    learnButton.setBounds(200, y + 2, 56, m - 4);
    keyLabel.setBounds(266, y, 28, m);
    // Wide enough for "Press key"; "Reset Window" gives up the room it does not use.
    keyButton.setBounds(294, y + 2, 62, m - 4);
    recTimeLabel.setBounds(w - 64, y, 56, m);
    recButton.setBounds(w - 120, y, 56, m);
    {
        const int right = w - 126, left = juce::jmax(294, right - 150);
        sourceCombo.setBounds(left, y + 2, juce::jmax(0, right - left), m - 4);
    }
    {
        // Reads the key button's right edge, so that one is placed first. At w = 740 the button
        // runs from 362 to 452, clear of the source box at 464.
        const int right = w - 288, left = juce::jmax(keyButton.getRight() + 6, right - 104);
        resetButton.setBounds(left, y + 2, juce::jmax(0, right - left), m - 4);
    }
}

// The order of the tests is the rule: shortcuts first, then a waiting key learn, then keys still
// held, then pad keys. Returning false leaves the key to the parent components, as for Alt
// combinations.
bool PadPanel::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isAltDown())
        return false;
    // Pad keys are stored with upper case letters, so "a" and "A" have to play the same pad.
    int k = key.getKeyCode();
    if (k >= 'a' && k <= 'z')
        k = k - 'a' + 'A';
    if (mods.isCtrlDown() || mods.isCommandDown())
    {
        if (k == 'Z')
            return MixerUndo::step(WindowServices::find<MixerUndo::Target>(*this), mods.isShiftDown());
        if (k == 'A')
        {
            selectAllInBank();
            return true;
        }
        // Other Ctrl or Command combinations are passed on; they neither play a pad nor get
        // learned.
        return false;
    }
    if (keyButton.getToggleState())
    {
        // Tested before the pad keys, or a key already in use would play its pad instead of moving
        // to this one. Whatever the outcome, one key ends the wait.
        PadMenus::takeLearnKey(pads, CommandRegistry::of(*this), currentPad, key);
        keyButton.setToggleState(false, juce::dontSendNotification);
        refreshPads();
        return true;
    }
    // Key repeat sends the same key again while it is down; it counts as used but does not play
    // the pad again.
    if (heldKeys.contains(k))
        return true;
    // Pads without a key hold 0, so a key code of 0 would match the first of them.
    if (k == 0)
        return false;
    // Searches the pads of all banks, so a key also plays a pad that is not on show. Such a pad is
    // not selected, because selectPad would switch the bank while playing. The first match ends
    // the search.
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        if (pads.pad(i).key != k)
            continue;
        heldKeys.add(k);
        pads.trigger(i, 1.0f);
        if (i / 16 == currentBank)
            selectPad(i);
        return true;
    }
    return false;
}

// Frees the keys that keyPressed put on the held list. The loop runs backwards because removing an
// entry moves the later ones down.
bool PadPanel::keyStateChanged(bool)
{
    // The framework's own key state: a held pad key plays again only after it went up.
    for (int i = heldKeys.size(); --i >= 0;)
        if (!juce::KeyPress::isKeyCurrentlyDown(heldKeys[i]))
            heldKeys.remove(i);
    return false;
}

// One folder or loadable file among the dragged items is enough; filesDropped sorts out the rest.
bool PadPanel::isInterestedInFileDrag(const juce::StringArray& files)
{
    for (const auto& path : files)
        if (juce::File(path).isDirectory() || pads.canLoadFile(path))
            return true;
    return false;
}

// Handles files dropped on the panel. As soon as a folder is among them the folders are imported
// and single files are not loaded. Files alone fill the empty pads of the shown bank, and pads
// that hold a sample keep it, unlike the target pad in dropOnPad.
void PadPanel::filesDropped(const juce::StringArray& files, int, int)
{
    const int first = currentBank * 16;
    juce::Array<juce::File> folders, audio;
    for (const auto& path : files)
    {
        if (juce::File(path).isDirectory())
            folders.add(juce::File(path));
        else if (pads.canLoadFile(path))
            audio.add(juce::File(path));
    }
    if (!folders.isEmpty())
        importFolder(first, folders);
    else
        fillEmptyPads(audio, first, first + 16);
}
