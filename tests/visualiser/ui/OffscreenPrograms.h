#pragma once

#include "support/MessagePump.h"
#include "support/X11Support.h"
#include "visualiser/ui/VisualiserPrograms.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <vector>

/** The visualiser's two drawing programs on an OpenGL context of their own, drawing frames of chosen
    uniforms into an off-screen frame buffer that is read back. Thread: message (drawing waits for the
    context's render thread). */
class OffscreenPrograms : private juce::OpenGLRenderer
{
public:
    OffscreenPrograms()
    {
        X11Support::tolerateXErrors();
        holder.setSize(32, 32);
        holder.addToDesktop(0);
        holder.setVisible(true);
        context.setRenderer(this);
        context.setComponentPaintingEnabled(false);
        context.setContinuousRepainting(false);
        context.attachTo(holder);
    }

    ~OffscreenPrograms() override { context.detach(); }

    /** True once the context is made and both programs were tried. */
    bool waitUntilReady()
    {
        return pumpMessagesUntil([this] { return ready.load(); }, 30000);
    }

    juce::OpenGLContext& glContext() { return context; }
    bool hasProgramA() const { return programs.hasProgramA(); }
    bool hasProgramB() const { return programs.hasProgramB(); }
    juce::String rendererName() const { return renderer; }

    /** RGBA bytes of a frame of u.width x u.height pixels, bottom row first. */
    std::vector<std::uint8_t> draw(const VisualiserUniforms& u)
    {
        return draw(u, (int) u.width, (int) u.height);
    }

    /** The frame drawn into a buffer of w x h pixels, whatever size the uniforms claim. */
    std::vector<std::uint8_t> draw(const VisualiserUniforms& u, int w, int h)
    {
        std::vector<std::uint8_t> pixels((size_t) (w * h * 4), 0);
        context.executeOnGLThread(
            [&](juce::OpenGLContext&)
            {
                using namespace juce::gl;
                juce::OpenGLFrameBuffer frame;
                if (!frame.initialise(context, w, h))
                    return;
                frame.makeCurrentRenderingTarget();
                programs.draw(u, w, h);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                frame.releaseAsRenderingTarget();
            },
            true);
        return pixels;
    }

private:
    void newOpenGLContextCreated() override
    {
        programs.create(context);
        if (auto* name = juce::gl::glGetString(juce::gl::GL_RENDERER))
            renderer = juce::String((const char*) name);
        ready.store(true);
    }
    void renderOpenGL() override {}
    void openGLContextClosing() override { programs.release(); }

    juce::Component holder;
    juce::OpenGLContext context;
    VisualiserUi::Programs programs;
    juce::String renderer;
    std::atomic<bool> ready{false};
};
