// The media window's controls: their texts, states and actions, and the songs table's columns.
#include "player/ui/RecorderContent.h"
#include "player/ui/SongTableHeader.h"
#include "platform/AtspiBridge.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "engine/RetroPlayer.h"
#include "player/ui/LibraryMenus.h"

namespace RecorderUi
{

// Sets up the controls of the window once: captions, tooltips, screen reader titles, starting
// states and callbacks. Starting values come from the host, the library and the shared search text
// and are set without notification, so that building the window does not act like a user's click.
// The keys pass a command number to runTransport, while the other controls call this class or
// optional host functions. The table gets its header and columns first, and their layout is then
// kept as the default that Reset Window returns to.
void Content::makeControls()
{
    setTitle(Lang::tr("Media"));
    volumeLabel.setText(Lang::tr("Volume"), juce::dontSendNotification);
    volumeLabel.setColour(juce::Label::textColourId, Theme::textDim);
    volumeLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(volumeLabel);
    sourceBox.setTitle(Lang::tr("Recording source"));
    sourceBox.onChange = [this]
    {
        // Item ids start at 1 and getSelectedId gives 0 when nothing is selected, so that case
        // becomes -1 and fails the range check, as does an id beyond the current sourceOptions.
        const int index = sourceBox.getSelectedId() - 1;
        if (index >= 0 && index < (int) sourceOptions.size() && host.setRetroSource)
            host.setRetroSource(sourceOptions[(size_t) index].id);
    };
    // Added without being made visible, unlike the controls around it; it has to be shown
    // explicitly.
    addChildComponent(sourceBox);

    outputButton.setTitle(Lang::tr("Media output"));
    outputButton.setTooltip(
        Lang::tr("Where the take is sent: also straight to the Master, Groups, Buses or hardware "
                 "outputs (tick one or more), besides the INPUT \"Media\" of a channel."));
    // The host's functions are optional. Each is tested before the call, since calling an empty
    // std::function throws.
    outputButton.onClick = [this]
    {
        if (host.showOutputMenu)
            host.showOutputMenu(&outputButton);
    };
    updateOutputButton();
    addAndMakeVisible(outputButton);

    volumeKnob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    volumeKnob.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 70, 14);
    // The bottom of the range, -60 dB, stands for silence. The text, the starting value and the
    // gain sent to the player all rely on that same figure, so they must change together.
    volumeKnob.setRange(-60.0, 6.0, 0.1);
    volumeKnob.step = 0.1;
    volumeKnob.setTextValueSuffix(" dB");
    volumeKnob.fineDivisor = 3.5;
    volumeKnob.setTooltip(Lang::tr("Playback volume in dB"));
    volumeKnob.setTitle(Lang::tr("Playback volume"));
    // The limit lies half a step above the bottom, so rounding in the slider's value cannot hide
    // it: -60.0 reads "-inf", while the next step reads "-59.9".
    volumeKnob.typeInText = [this] {
        return volumeKnob.getValue() <= -59.95 ? juce::String("-inf")
                                               : juce::String(volumeKnob.getValue(), 1);
    };
    volumeKnob.typeInParser = [](const juce::String& text, double& value)
    { return ValueEntry::parseDecibels(text, value, -60.0); };
    // The player holds a linear gain and the knob shows dB: a gain of 1 gives 0 dB, a gain of 0
    // gives the floor of -60. Without a player the knob starts at 0 dB.
    const double startDb = host.player != nullptr
                               ? juce::Decibels::gainToDecibels((double) host.player->gain().load(), -60.0)
                               : 0.0;
    volumeKnob.setValue(startDb, juce::dontSendNotification);
    volumeKnob.onValueChange = [this]
    {
        // The bottom is stored as exactly 0, since the formula alone would leave a gain of 0.001
        // there. Above it, -20 dB gives 0.1 and 6 dB about 2.0. The gain is an atomic written
        // straight from here, and the host is given the dB value, not the gain.
        const double db = volumeKnob.getValue();
        if (host.player != nullptr)
            host.player->gain().store(db > -60.0 ? (float) std::pow(10.0, db / 20.0) : 0.0f);
        if (host.storePlayerVolume)
            host.storePlayerVolume(db);
    };
    addAndMakeVisible(volumeKnob);

    recKey.setButtonText(Lang::tr("REC"));
    stopKey.setButtonText(Lang::tr("STOP"));
    playKey.setButtonText(Lang::tr("PLAY"));
    loopKey.setButtonText(Lang::tr("LOOP"));
    loopKey.setClickingTogglesState(true);
    // The titles come from the component names, not the captions, so that keys showing only signs
    // such as "<<" are still read out as words.
    for (auto* key :
         {&recKey, &stopKey, &playKey, &prevKey, &nextKey, &backKey, &forwardKey, &loopKey, &shuffleKey})
        key->setTitle(Lang::tr(key->getName()));
    // Replaces the title the loop above has just given this key, so it must stay after the loop.
    recKey.setTitle(Lang::tr("Record"));
    recKey.setTooltip(
        Lang::tr("Record: the channels whose R key is on are saved as takes (no channel armed = a "
                 "message). Right-click: Retrospective Record (always keeps the last 5 minutes; the "
                 "yellow dot is lit while it does) and Save the Last 5 Minutes."));
    recKey.setDescription(
        Lang::tr("Retrospective Record is off. Open the menu of this key to switch it on."));
    stopKey.setTooltip(Lang::tr("Stop (a second press goes back to the start of the song)."));
    playKey.setTooltip(
        Lang::tr("Play the selected song; while it plays, the same key pauses it (Space does the same)."));
    backKey.setButtonText("<<");
    forwardKey.setButtonText(">>");
    backKey.setTooltip(Lang::tr("Back 5 seconds (hold the key to keep going back)."));
    forwardKey.setTooltip(Lang::tr("Forward 5 seconds (hold the key to keep going on)."));
    backKey.setRepeatWhileHeld(500, 120);
    forwardKey.setRepeatWhileHeld(500, 120);
    // The keys run the transport as the key commands do, with the window open or not; Loop and
    // Shuffle switch the model's choice over and show it as the model holds it.
    loopKey.onClick = [this] { runTransport(5); };
    // The numbers are the commands of runTransport: 0 previous, 1 play, 2 stop, 3 record, 4 next,
    // 5 loop, 6 shuffle, 7 back and 8 forward. A key wired to the wrong number does another key's
    // work without any error.
    playKey.onClick = [this] { runTransport(1); };
    playKey.setMenuHandler([this] { showPlayMenu(&playKey); });
    stopKey.onClick = [this] { runTransport(2); };
    recKey.onClick = [this] { runTransport(3); };
    recKey.setMenuHandler([this] { showRetroMenu(); });
    prevKey.onClick = [this] { runTransport(0); };
    nextKey.onClick = [this] { runTransport(4); };
    backKey.onClick = [this] { runTransport(7); };
    forwardKey.onClick = [this] { runTransport(8); };

    lcd.setTooltip(Lang::tr("The time of the song or of the recording, the song and the recording source."));
    lcd.setTitle(Lang::tr("Transport display"));
    // Mouse clicks pass through the display to the component behind it.
    lcd.setInterceptsMouseClicks(false, false);
    onTopToggle.setButtonText(Lang::tr("ON TOP"));
    onTopToggle.setTooltip(Lang::tr("On top: the Media window stays above the mixer and the other windows."));
    pinToggle.setButtonText(Lang::tr("PIN"));
    pinToggle.setTooltip(Lang::tr("Pin: a compact Player in the right sidebar of the mixer (tab PLAYER)."));
    pinToggle.setTitle(Lang::tr("Pin the Player to the sidebar"));
    // Shows the host's state without notification; without a mediaPinned function the toggle
    // starts off.
    pinToggle.setToggleState(host.mediaPinned && host.mediaPinned(), juce::dontSendNotification);
    videoToggle.setButtonText(Lang::tr("VIDEO"));
    videoToggle.setTooltip(
        Lang::tr("Video: shows or hides the picture of the video song that is loaded (MP4, MOV, M4V)."));
    videoToggle.setTitle(Lang::tr("Show video"));
    // By the time onClick runs the toggle already holds its new state, so this passes on what the
    // user asked for.
    videoToggle.onClick = [this] { setVideoShown(videoToggle.getToggleState()); };
    updateVideoToggle();
    lyricsToggle.setButtonText(Lang::tr("LYRICS"));
    lyricsToggle.setTooltip(
        Lang::tr("Lyrics: a black window with the lyrics of the song that is loaded, lit as they "
                 "are sung (songs in the Karaoke playlist get their lyrics made)."));
    lyricsToggle.setTitle(Lang::tr("Show lyrics"));
    autoGainToggle.setButtonText(Lang::tr("AUTO GAIN"));
    autoGainToggle.setTooltip(
        Lang::tr("Auto Gain: every song plays at the same loudness (the target), its true peak "
                 "at -1 dBTP at most. No limiter: the dynamics stay."));
    autoGainToggle.setTitle(Lang::tr("Auto Gain"));
    // Shows the stored choice only. setAutoGain is left for a real click, so opening the window
    // does not apply the setting anew.
    autoGainToggle.setToggleState(library.autoGain, juce::dontSendNotification);
    autoGainToggle.onClick = [this] { setAutoGain(autoGainToggle.getToggleState()); };
    targetButton.onClick = [this] { showAutoTargetMenu(&targetButton); };
    targetButton.setTooltip(Lang::tr("The loudness target of Auto Gain"));
    targetButton.setTitle(Lang::tr("Auto Gain target"));
    for (auto* c : std::initializer_list<juce::Component*>{&pinToggle, &videoToggle, &lyricsToggle,
                                                           &autoGainToggle, &targetButton})
        addAndMakeVisible(c);
    onTopToggle.onClick = [this]
    {
        // The choice is saved first, then the toggle is set from the library again, so that it
        // shows what the library holds after saveLibrary. The owner of the window hears of it
        // last, through onTopChanged.
        library.onTop = onTopToggle.getToggleState();
        saveLibrary();
        onTopToggle.setToggleState(library.onTop, juce::dontSendNotification);
        if (onTopChanged)
            onTopChanged(library.onTop);
    };
    pinToggle.onClick = [this]
    {
        const bool pinned = pinToggle.getToggleState();
        if (host.setMediaPinned)
            host.setMediaPinned(pinned);
        setStatusText(Lang::tr(pinned ? "Player pinned to the sidebar" : "Player unpinned"));
    };

    resetButton.setButtonText(Lang::tr("Reset Window"));
    resetButton.setTitle(Lang::tr("Reset Window"));
    resetButton.setTooltip(
        Lang::tr("Back to the first size of this window, the first order and width of the columns."));
    resetButton.onClick = [this] { resetWindow(); };
    cancelImportButton.setButtonText(Lang::tr("Cancel import"));
    cancelImportButton.setTitle(Lang::tr("Cancel import"));
    cancelImportButton.onClick = [this]
    {
        // Only asks the work to stop. The button itself stays until importFinished hides it.
        model.work().cancelImport();
        setStatusText(Lang::tr("Import cancelled."));
    };
    for (auto* c : std::initializer_list<juce::Component*>{&recKey, &stopKey, &playKey, &loopKey, &backKey,
                                                           &forwardKey, &lcd, &meter, &resetButton,
                                                           &cancelImportButton, &onTopToggle})
        addAndMakeVisible(c);
    // The loop above made it visible with the rest. It is hidden again because it only has a use
    // while songs are being copied, and startImport shows it then.
    cancelImportButton.setVisible(false);

    openButton.setButtonText(Lang::tr("OPEN"));
    openButton.setTitle(Lang::tr("Open audio files"));
    openButton.setTooltip(
        Lang::tr("Adds songs to Media (WAV, AIFF, FLAC, MP3, M4A, and video: MP4, MOV, M4V): they are "
                 "copied into the Player folder. You can also drop files on this window."));
    // The empty name means that the songs are not meant for a particular playlist.
    openButton.onClick = [this] { chooseFiles({}); };
    addAndMakeVisible(openButton);

    // This object is the table's model, so the table asks it for rows and cells, and it must
    // outlive the table.
    songsTable = std::make_unique<juce::TableListBox>("songs", this);
    songsTable->setRowHeight(24);
    songsTable->setMultipleSelectionEnabled(true);
    songsTable->setTitle(Lang::tr("Songs"));
    // Its columns are objects a screen reader can press to sort by them.
    songsTable->setHeader(std::make_unique<SongTableHeader>());
    // Taken only after setHeader, which deletes the header the table had before; a reference
    // fetched earlier would dangle.
    auto& header = songsTable->getHeader();
    addSongColumns(header);
    header.setTitle(Lang::tr("Song list columns"));
    // The rows are painted: a screen reader hears a row as its song.
    AtspiBridge::nameRows(*songsTable, [this](int row) { return songRowName(row); });
    // Must follow addSongColumns, as the string describes the columns present at this point.
    // defaultColumns is what Reset Window and the column menu go back to, so it has to be taken
    // before any other layout is applied.
    defaultColumns = chosenColumns = header.toString();
    header.addListener(&columnWatch);
    // Keeps the scroll bars out of the keyboard focus order.
    songsTable->getVerticalScrollBar().setWantsKeyboardFocus(false);
    songsTable->getHorizontalScrollBar().setWantsKeyboardFocus(false);
    // With true, mouse events of the table's nested children, the rows included, reach this object
    // too.
    songsTable->addMouseListener(this, true);
    songsTable->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    songsTable->setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(*songsTable);
    tableScroller.attach(*songsTable);

    sideList.setRowHeight(24);
    sideList.setTitle(Lang::tr("Library and playlists"));
    sideList.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    sideList.setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(sideList);
    sideScroller.attach(sideList);

    searchBox.setTextToShowWhenEmpty(Lang::tr("Search songs"), Theme::textDim);
    searchBox.setJustification(juce::Justification::centred);
    searchBox.setTitle(Lang::tr("Search songs"));
    searchBox.setDescription(
        Lang::tr("Title, artist, album or genre. Return = play the first song, Esc = clear"));
    searchBox.setTooltip(
        Lang::tr("Search: title, artist, album or genre. Return = play the first song, Esc = clear."));
    searchBox.setFont(juce::Font(14.0f));
    // Puts in the text already held in shared, silently, as that search is not new. searchBoxText
    // is set to the same string so that the two start out equal.
    searchBox.setText(shared.search, juce::dontSendNotification);
    searchBoxText = shared.search;
    searchBox.onTextChange = [this] { setSearchText(searchBox.getText(), true); };
    // The search is emptied by its own call rather than left to onTextChange, so it does not
    // depend on whether clear() sends a change.
    searchBox.onEscapeKey = [this]
    {
        searchBox.clear();
        setSearchText({}, true);
    };
    // Plays the first row as the list is now filtered and sorted. With no match there is no row 0,
    // so Return does nothing.
    searchBox.onReturnKey = [this]
    {
        if (rows.empty())
            return;
        playRow(0);
        setStatusText(rowTitle(0));
    };
    addAndMakeVisible(searchBox);

    showWaveHint();
    // The player's position counts only while the song drawn in the wave is also the current one.
    // With song A playing and B shown, the result is -1.0e9, a time far before any song. The test
    // for an empty name matters because two empty names would compare as equal.
    wave.positionSeconds = [this]
    {
        return host.player != nullptr && model.currentSong().isNotEmpty() && model.currentSong() == shownSong
                   ? host.player->positionSeconds()
                   : -1.0e9;
    };
    wave.onSeek = [this](double seconds) { seekShownSong(seconds); };
    // The colour is optional: the pointer is followed only when the host supplies one.
    if (host.waveColour != nullptr)
        wave.useWaveColour(*host.waveColour);
    addAndMakeVisible(wave);

    prevKey.setButtonText(Lang::tr("PREV"));
    nextKey.setButtonText(Lang::tr("NEXT"));
    shuffleKey.setButtonText(Lang::tr("SHUFFLE"));
    shuffleKey.setClickingTogglesState(true);
    shuffleKey.onClick = [this] { runTransport(6); };
    prevKey.setTooltip(Lang::tr("Previous song in this list"));
    nextKey.setTooltip(Lang::tr("Next song in this list"));
    shuffleKey.setTooltip(Lang::tr("Shuffle: the next song is a random one from this list"));
    loopKey.setTooltip(Lang::tr("Loop: play this song again and again"));
    // These ids name the keys for the learn commands. They differ from the numbers of runTransport
    // and must stay unique among the keys.
    prevKey.learnId = "app/mediaPrev";
    playKey.learnId = "app/mediaPlay";
    stopKey.learnId = "app/mediaStop";
    recKey.learnId = "app/mediaRec";
    nextKey.learnId = "app/mediaNext";
    loopKey.learnId = "app/mediaLoop";
    shuffleKey.learnId = "app/mediaShuffle";
    // The same seven keys that have a learnId. Back and forward have none and are left out.
    for (auto* key : {&prevKey, &playKey, &stopKey, &recKey, &nextKey, &loopKey, &shuffleKey})
        key->learnCommands = &commands;
    addAndMakeVisible(prevKey);
    addAndMakeVisible(nextKey);
    addAndMakeVisible(shuffleKey);

    statusLabel.setColour(juce::Label::textColourId, Theme::textDim);
    statusLabel.setFont(juce::Font(12.0f));
    addAndMakeVisible(statusLabel);
    // Set last, so this hint is the text the status line starts with.
    setStatusText(
        Lang::tr("Output: choose \"Media\" in a channel's INPUT (or tick it on top of the input)."));
}
} // namespace RecorderUi
