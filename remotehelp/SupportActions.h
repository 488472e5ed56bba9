#pragma once

#include "remotehelp/HelpActions.h"

#include <cstdint>
#include <functional>
#include <vector>

/** The helper side of remote help as the remote-support window sees it: the customer's picture, the
    helper's input and window commands and the picture figures, carried out by the jam-room client,
    which keeps the same records; this header stands for them in the window's code. */
namespace VeyraSupport
{

/** One window of the customer's picture. */
struct Surface
{
    int id = 0;
    /** Stacking position: larger is in front. */
    int z = 0;
    /** Top-left in the coordinates of the customer's main window. */
    int x = 0, y = 0;
    int width = 0, height = 0;
    int stride = 0;
    /** 32-bit pixels, valid only during the paint callback. */
    const void* pixels = nullptr;
    int extra = 0;
    bool titled = false, mayClose = false, mayMove = false;
    juce::String title;
};

/** The customer's picture: at most eight surfaces and the area they cover. */
struct Picture
{
    std::vector<Surface> surfaces;
    int originX = 0, originY = 0, width = 0, height = 0;
    bool pointerInside = false;
    /** The picture is the last one received while the connection is got back. */
    bool dimmed = false;
    /** The customer's pointer as fractions of its main window. */
    float pointerX = 0.0f, pointerY = 0.0f;
};

struct Latency
{
    int framesPerSecond = 0;
    double roundTripMs = 0.0;
};

/** The picture figures of a live session; the figures are -1 while unknown. */
struct ViewInfo
{
    bool valid = false;
    /** 0 Balance, 1 Image Quality, 2 Speed. */
    int pictureMode = 0;
    int active = 0;
    int qualityPercent = -1;
    int framesPerSecond = -1;
    int kbitPerSecond = -1;
    int pathFlag = -1;
};

/** What the remote-support window may ask of the client. Int results are the library's (1 done, 0 refused
    or no library). Thread: message. */
class Actions
{
public:
    virtual ~Actions() = default;
    virtual VeyraHelp::Status helpStatus() = 0;
    virtual int joinSupport(const juce::String& code) = 0;
    virtual void endSupport() = 0;
    virtual void closeSupportIfEnded() = 0;
    /** Calls paint with the newest picture, whose pixels are valid only during that call; not at all when
        there is no picture. */
    virtual void pullFrame(const std::function<void(const Picture&)>& paint) = 0;
    virtual int sendInput(const VeyraHelp::InputEvent& event) = 0;
    virtual Latency supportLatency() = 0;
    virtual bool supportOptionShown() = 0;
    virtual ViewInfo viewInfo() = 0;
    virtual int setPictureMode(int mode) = 0;
    virtual int closeRemoteWindow(int surface) = 0;
    virtual int moveRemoteWindow(int surface, int x, int y) = 0;
};

} // namespace VeyraSupport
