#pragma once

#include "mainwindow/MainComponent.h"
#include "remotehelp/CaptureHost.h"
#include "remotehelp/HelpCustomer.h"
#include "remotehelp/SupportWindow.h"

/** Made by the first `ensureRemoteSession` and kept until the main window goes. The capture carries the
    helper's button flags between events; the host is what the help pump captures and injects through.
    Thread: message. */
struct MainComponent::RemoteSession
{
    explicit RemoteSession(RemoteGuard& guard) : host(capture, guard) {}

    VeyraHelp::Capture capture;
    VeyraHelp::CaptureHost host;
    std::unique_ptr<VeyraHelp::Customer> customer;
};
