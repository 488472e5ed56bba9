#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <set>

#include "app/VellHelp.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadCell.h"
#include "pads/ui/WaveEdit.h"
#include "strip/SendLevelKnob.h"

/** The grid view of the sample pads: the kit's header (stop, velocity, normalise, MIDI input, undo,
    master, window actions), four banks of 16 pad cells, and the editor of the current pad (name, choke
    group, rename, play, clear, MIDI note and CC, learn, recording into the pad, the waveform). It works
    on the engine's model, which it does not own; the pad window fills its hooks.
    Thread: message */
class PadPanel : public juce::Component,
                 public juce::FileDragAndDropTarget,
                 public VellHelp::Listener,
                 private juce::Timer,
                 private SamplePads::Listener
{
public:
    explicit PadPanel(SamplePads& pads);
    ~PadPanel() override;

    std::function<void()> onHeightChanged, onPinToMixer, onResetWindow, onShowListing;
    /** The MIDI inputs the port box lists; empty: the system's. */
    std::function<juce::Array<juce::MidiDeviceInfo>()> listMidiInputs;

    static constexpr int width = 728, heightFolded = 612, heightShown = 764;

    /** Knobs back to the model, cells repainted, the waveform pointed at the current pad, labels. */
    void refreshPads();
    /** The name, info, choke, MIDI and key texts of the current pad. */
    void refreshPadInfo();
    /** 62 with the waveform folded, 214 with it shown. */
    int editorHeight() const noexcept { return waveHidden ? 62 : 214; }
    void updateMasterLabel();
    void commitNote();
    void commitCc();
    void refreshMidiPorts();
    void refreshRecordSources();
    /** Folds or shows the waveform, keeps the choice in the marker file and resizes the panel. */
    void setWaveformHidden(bool hidden);
    bool isWaveformHidden() const noexcept { return waveHidden; }

    /** The selection rule of a click with its modifiers (Ctrl toggles, Shift takes a range). */
    void selectPad(int pad, juce::ModifierKeys mods = {});
    void updateSelectionView();
    void selectAllInBank();
    void showBank(int bank);
    void switchBank(int bank);
    void moveSelectionGain(int pad, float deltaDb);
    void resetSelectionGain(int pad);
    void dropOnPad(int pad, const juce::Array<juce::File>& files);
    void fillEmptyPads(const juce::Array<juce::File>& files, int first, int end);
    void setDropTarget(int pad);
    int padAtScreenPoint(juce::Point<int> screenPos) const;
    void dragEnded(int pad, juce::Point<int> screenPos);
    /** Spreads the audio files of folders over the pads from a start pad; with none, the user picks one. */
    void importFolder(int firstPad, const juce::Array<juce::File>& folders);
    void askRename(int pad);
    void loadKit();
    void saveKit();
    juce::PopupMenu buildMoreMenu() const;
    void handleMoreMenuResult(int result);
    void startMidiLearn(int pad);
    void startKeyLearn(int pad);
    void showMoreMenu();

    int getCurrentPad() const noexcept { return currentPad; }
    int getCurrentBank() const noexcept { return currentBank; }
    int getAnchorPad() const noexcept { return anchorPad; }
    const std::set<int>& getSelection() const noexcept { return selection; }
    PadCell& cell(int pad) noexcept { return *cells[(size_t) pad]; }
    WaveEdit& waveform() noexcept { return waveEdit; }
    juce::String hintText() const { return hintLabel.getText(); }
    juce::String masterText() const { return masterValue.getText(); }
    juce::TextEditor& noteField() noexcept { return noteEditor; }
    juce::TextEditor& ccField() noexcept { return ccEditor; }
    juce::ComboBox& chokeBox() noexcept { return chokeCombo; }
    juce::ComboBox& midiPortBox() noexcept { return portCombo; }
    juce::TextButton& keyLearnButton() noexcept { return keyButton; }
    juce::TextButton& midiLearnButton() noexcept { return learnButton; }
    juce::TextButton& recordButton() noexcept { return recButton; }
    juce::TextButton& resetWindowButton() noexcept { return resetButton; }
    PadIconButton& listingIconButton() noexcept { return listingButton; }
    PadIconButton& pinIconButton() noexcept { return pinButton; }
    PadIconButton& undoIconButton() noexcept { return undoButton; }
    PadIconButton& redoIconButton() noexcept { return redoButton; }
    /** One tick of the 33 ms refresh; the timer calls it, tests may too. */
    void tick();

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void resized() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void applyHelpTexts() override;

private:
    void timerCallback() override { tick(); }
    void buildHeader();
    void buildEditor();
    /** A change from any view, the remote, a scene or MIDI learn: the pads are shown again at once. */
    void padsChanged() override;
    void toggleRecording();

    SamplePads& pads;
    int currentPad = 0, anchorPad = -1, currentBank = 0;
    std::array<juce::TextButton, 4> bankButtons;
    std::set<int> selection{0};
    std::array<std::unique_ptr<PadCell>, 64> cells;
    juce::Label title, hintLabel, nameLabel, infoLabel, noteLabel, ccLabel, chokeLabel, midiInLabel, chLabel,
        keyLabel, recTimeLabel, masterLabel, masterValue;
    SendLevelKnob masterKnob{-96.0f, 6.0f, 0.0f};
    bool settingMaster = false;
    juce::TextButton renameButton, clearButton, learnButton, playButton, keyButton, recButton, velButton,
        normButton, resetButton;
    PadIconButton stopButton, undoButton, redoButton, pinButton, listingButton, moreButton;
    std::unique_ptr<juce::FileChooser> kitChooser, importChooser;
    juce::ComboBox portCombo, channelCombo, sourceCombo, chokeCombo;
    juce::StringArray portIds;
    juce::String portSignature, sourceSignature;
    juce::Array<int> heldKeys;
    int tickCount = 0;
    juce::TextEditor noteEditor, ccEditor;
    WaveEdit waveEdit;
    FoldArrow foldArrow;
    bool waveHidden = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadPanel)
};
