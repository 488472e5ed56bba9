#pragma once

#include "mainwindow/AppSession.h"
#include "mainwindow/MainComponent.h"

/** The session a `SessionMain` plays, a base of its own so that it is made before the window and goes
    after it, as the application orders them. */
struct SessionMainOwned
{
    SessionMainOwned(std::function<void()> openDownloadPage, const juce::File& startProject,
                     const std::function<void(AppSession&)>& beforeWindow,
                     std::unique_ptr<SpeechOutput::Voice> voice)
        : owned(std::move(openDownloadPage), {}, {}, std::move(voice))
    {
        owned.startProject() = startProject;
        if (beforeWindow)
            beforeWindow(owned);
    }
    AppSession owned;
};

/** A main window over a session of its own, for tests that build a main window without the
    application. It opens the download page through the opener it is given, by default not at all: no
    test opens a browser. It opens the start project it is given, by default none. What the session
    needs before the window starts on it (devices of a test's own) is given to it first. Its session
    speaks through the voice it is given, by default the desktop's speech service. */
class SessionMain : private SessionMainOwned, public MainComponent
{
public:
    explicit SessionMain(
        std::function<void()> openDownloadPage = [] {}, const juce::File& startProject = {},
        const std::function<void(AppSession&)>& beforeWindow = {},
        std::unique_ptr<SpeechOutput::Voice> voice = SpeechOutput::desktopVoice())
        : SessionMainOwned(std::move(openDownloadPage), startProject, beforeWindow, std::move(voice)),
          MainComponent(SessionMainOwned::owned)
    {
    }
};
