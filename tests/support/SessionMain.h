#pragma once

#include "mainwindow/AppSession.h"
#include "mainwindow/MainComponent.h"

/** The session a `SessionMain` plays, a base of its own so that it is made before the window and goes
    after it, as the application orders them. */
struct SessionMainOwned
{
    SessionMainOwned(std::function<void()> openDownloadPage, const juce::File& startProject,
                     const std::function<void(AppSession&)>& beforeWindow)
        : owned(std::move(openDownloadPage))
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
    needs before the window starts on it (devices of a test's own) is given to it first. */
class SessionMain : private SessionMainOwned, public MainComponent
{
public:
    explicit SessionMain(
        std::function<void()> openDownloadPage = [] {}, const juce::File& startProject = {},
        const std::function<void(AppSession&)>& beforeWindow = {})
        : SessionMainOwned(std::move(openDownloadPage), startProject, beforeWindow),
          MainComponent(SessionMainOwned::owned)
    {
    }
};
