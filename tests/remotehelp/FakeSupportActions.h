#pragma once

#include "remotehelp/SupportActions.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

/** The helper-side actions with a picture of the test's making; records what the canvas sends. */
struct FakeSupport : VeyraSupport::Actions
{
    VeyraHelp::Status helpStatus() override { return status; }
    int joinSupport(const juce::String& code) override
    {
        commands.add("join " + code);
        return 1;
    }
    void endSupport() override { commands.add("end"); }
    void closeSupportIfEnded() override { commands.add("close if ended"); }
    void pullFrame(const std::function<void(const VeyraSupport::Picture&)>& paint) override
    {
        if (!picture.surfaces.empty())
            paint(picture);
    }
    int sendInput(const VeyraHelp::InputEvent& e) override
    {
        sent.push_back(e);
        return 1;
    }
    VeyraSupport::Latency supportLatency() override { return latency; }
    bool supportOptionShown() override { return true; }
    VeyraSupport::ViewInfo viewInfo() override { return info; }
    int setPictureMode(int mode) override
    {
        commands.add("mode " + juce::String(mode));
        return 1;
    }
    int closeRemoteWindow(int id) override
    {
        commands.add("close " + juce::String(id));
        return 1;
    }
    int moveRemoteWindow(int id, int x, int y) override
    {
        commands.add("move " + juce::String(id) + " " + juce::String(x) + " " + juce::String(y));
        return 1;
    }

    /** A surface of one colour. */
    void add(int id, int z, juce::Rectangle<int> r, juce::Colour colour, bool titled = false,
             bool mayClose = false, bool mayMove = false)
    {
        auto& px = pixels[id];
        px.assign((size_t) r.getWidth() * (size_t) r.getHeight(), colour.getARGB());
        VeyraSupport::Surface s;
        s.id = id;
        s.z = z;
        s.x = r.getX();
        s.y = r.getY();
        s.width = r.getWidth();
        s.height = r.getHeight();
        s.stride = r.getWidth() * 4;
        s.pixels = px.data();
        s.extra = 1;
        s.titled = titled;
        s.mayClose = mayClose;
        s.mayMove = mayMove;
        s.title = "Window " + juce::String(id);
        picture.surfaces.push_back(s);
    }

    VeyraHelp::Status status;
    VeyraSupport::Latency latency;
    VeyraSupport::ViewInfo info;
    VeyraSupport::Picture picture;
    std::map<int, std::vector<uint32_t>> pixels;
    std::vector<VeyraHelp::InputEvent> sent;
    juce::StringArray commands;
};
