#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/ContentSizeLimits.h"

class PluginHost;

/** The content of the Plug-In Manager: the framework's plug-in list (scan, remove, sort, the plug-ins
    that crashed a scan) with an "On" column that switches a plug-in off or on for the INSERT menu and
    the search, a "Category" column that sets its menu category by hand, and a search box that jumps
    to the next match. Thread: message */
class ManagerContent : public juce::Component,
                       private juce::TextEditor::Listener,
                       private juce::ChangeListener
{
public:
    ManagerContent(PluginHost& host, juce::AudioPluginFormatManager& formats, juce::KnownPluginList& list,
                   const juce::File& crashFile);
    ~ManagerContent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::PluginListComponent& listComponent() noexcept { return pluginList; }
    juce::TextEditor& searchBox() noexcept { return search; }
    /** What to do while no plug-in is known: shown over the empty list, hidden once one is. */
    juce::Label& emptyListHint() noexcept { return emptyHint; }
    /** Selects the next row after the selection or the last match that holds every word of the box. */
    void searchNext();

    class WrapModel;

private:
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override { searchNext(); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { updateEmptyHint(); }
    void updateEmptyHint();

    juce::Rectangle<int> panel;
    PluginHost& host;
    juce::KnownPluginList& known;
    juce::PluginListComponent pluginList;
    std::unique_ptr<WrapModel> model;
    juce::TextEditor search;
    juce::Label emptyHint;
    int lastMatch = -1;
};

/** The "Plug-In Manager" window; closing it only hides it. */
class ManagerWindow : public juce::DocumentWindow
{
public:
    ManagerWindow(PluginHost& host, juce::AudioPluginFormatManager& formats, juce::KnownPluginList& list,
                  const juce::File& crashFile);

    void closeButtonPressed() override { setVisible(false); }
    bool keyPressed(const juce::KeyPress& key) override;
    ManagerContent& content() { return *dynamic_cast<ManagerContent*>(getContentComponent()); }

private:
    ContentSizeLimits limits{*this};
};
