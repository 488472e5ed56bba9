#pragma once

#include "mainwindow/AppSession.h"
#include "mainwindow/MainComponent.h"

/** The session a `SessionMain` plays, a base of its own so that it is made before the window and goes
    after it, as the application orders them. */
struct SessionMainOwned
{
    AppSession owned;
};

/** A main window over a session of its own, for tests that build a main window without the
    application. */
class SessionMain : private SessionMainOwned, public MainComponent
{
public:
    SessionMain() : MainComponent(SessionMainOwned::owned) {}
};
