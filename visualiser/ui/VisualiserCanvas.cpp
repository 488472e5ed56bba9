#include "visualiser/ui/VisualiserCanvas.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "visualiser/ui/VisualiserModes.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace VisualiserUi
{
/** The render thread with its window-less OpenGL context. It draws a frame when the message thread
    asks for one, reads the pixels back into an image and keeps it until the message thread takes it. */
class Canvas::Renderer
{
public:
    explicit Renderer(Canvas& owner) : canvas(owner)
    {
        thread = std::thread([this] { run(); });
    }

    ~Renderer()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    /** Asks for a frame of that many pixels; a frame asked for while one is drawn follows it. */
    void want(int width, int height)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            wantedWidth = width;
            wantedHeight = height;
            wanted = true;
        }
        wake.notify_all();
    }

    /** Swaps a finished frame into `into`; false when none came since the last call. */
    bool take(juce::Image& into)
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!fresh)
            return false;
        std::swap(ready, into);
        fresh = false;
        return true;
    }

private:
    void run()
    {
        if (!open())
            return;
        juce::gl::loadFunctions();
        programs.create(shaderContext);
        frameClock.restart(juce::Time::getMillisecondCounterHiRes());
        for (;;)
        {
            int width = 0, height = 0;
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [this] { return stopping || wanted; });
                if (stopping)
                    break;
                wanted = false;
                width = wantedWidth;
                height = wantedHeight;
            }
            if (width >= 1 && height >= 1 && drawFrame(width, height))
            {
                const std::lock_guard<std::mutex> hold(lock);
                std::swap(back, ready);
                fresh = true;
            }
        }
        programs.release();
        dropTarget();
        close();
    }

    bool open()
    {
        auto getPlatformDisplay =
            (PFNEGLGETPLATFORMDISPLAYEXTPROC) eglGetProcAddress("eglGetPlatformDisplayEXT");
        if (getPlatformDisplay == nullptr)
            return false;
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) ||
            !eglBindAPI(EGL_OPENGL_API))
            return false;
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
        return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }

    void close()
    {
        if (context != EGL_NO_CONTEXT)
        {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        eglReleaseThread();
    }

    void makeTarget(int width, int height)
    {
        using namespace juce::gl;
        if (width == targetWidth && height == targetHeight && frameBuffer != 0)
            return;
        dropTarget();
        glGenFramebuffers(1, &frameBuffer);
        glGenRenderbuffers(1, &colourBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
        targetWidth = width;
        targetHeight = height;
        pixels.resize((size_t) width * (size_t) height);
    }

    void dropTarget()
    {
        using namespace juce::gl;
        if (frameBuffer != 0)
            glDeleteFramebuffers(1, &frameBuffer);
        if (colourBuffer != 0)
            glDeleteRenderbuffers(1, &colourBuffer);
        frameBuffer = colourBuffer = 0;
        targetWidth = targetHeight = 0;
    }

    bool drawFrame(int width, int height)
    {
        using namespace juce::gl;
        makeTarget(width, height);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        const float pw = (float) width, ph = (float) height;
        const int m = canvas.mode.load();
        const bool drawable = m < 4 ? programs.hasProgramA() : programs.hasProgramB();
        if (drawable)
        {
            programs.draw(frameClock.next(canvas.analysis, m, canvas.followBpm.load(),
                                          canvas.intensity.load(), pw, ph,
                                          juce::Time::getMillisecondCounterHiRes()),
                          width, height);
        }
        else
        {
            // Cleared only: the frame clock stands still until a frame is drawn.
            VisualiserUniforms cleared;
            cleared.mode = m;
            programs.draw(cleared, width, height);
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());

        if (!back.isValid() || back.getWidth() != width || back.getHeight() != height)
            back = juce::Image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        {
            // OpenGL's rows run from the bottom up.
            juce::Image::BitmapData out(back, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
            {
                auto* row = reinterpret_cast<juce::uint32*>(out.getLinePointer(y));
                const auto* source = pixels.data() + (size_t) (height - 1 - y) * (size_t) width;
                for (int x = 0; x < width; ++x)
                    row[x] = source[x] | 0xff000000u;
            }
        }
        if (drawable)
            canvas.drawnFrames.fetch_add(1);
        return true;
    }

    Canvas& canvas;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false, wanted = false, fresh = false;
    int wantedWidth = 0, wantedHeight = 0;
    juce::Image ready;

    // Render thread only.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // The shader programs take a framework context for their function table only; it is never attached.
    juce::OpenGLContext shaderContext;
    Programs programs;
    VisualiserFrameClock frameClock;
    GLuint frameBuffer = 0, colourBuffer = 0;
    int targetWidth = 0, targetHeight = 0;
    std::vector<juce::uint32> pixels;
    juce::Image back;

    std::thread thread;
};

Canvas::Canvas(std::function<MeterSuiteEffect*()> meterEffectHook) : meterEffect(std::move(meterEffectHook))
{
    setOpaque(true);
    setTitle(Lang::tr("Visualiser picture"));
    setDescription(Lang::tr("Moving pictures that follow the sound of the chosen input."));
    setHelpText(Lang::tr("The Visualiser follows the input chosen at the top (after its fader)"));
    renderer = std::make_unique<Renderer>(*this);
    startTimer(33);
}

Canvas::~Canvas()
{
    stopTimer();
    renderer.reset();
}

void Canvas::timerCallback()
{
    if (!isShowing())
        return;
    analyseNow();
    if (renderer->take(shown))
        repaint();
    const double scale = juce::Component::getApproximateScaleFactorForComponent(this);
    renderer->want((int) std::round(pixelWidth.load() * scale), (int) std::round(pixelHeight.load() * scale));
}

void Canvas::analyseNow()
{
    const MeterSuiteEffect* effect = meterEffect ? meterEffect() : nullptr;
    analysis.tick((bool) meterEffect, effect, juce::Time::getMillisecondCounterHiRes());
}

void Canvas::paint(juce::Graphics& g)
{
    if (shown.isValid())
    {
        g.drawImage(shown, getLocalBounds().toFloat());
        return;
    }
    g.fillAll(Programs::clearColour);
    g.setColour(Theme::textDim);
    g.setFont(TessaroLookAndFeel::uiFont("Regular", 13.0f));
    auto text = modeName(mode.load());
    if (!analysis.hasInput.load())
        text += Lang::tr(" - No input");
    g.drawFittedText(text, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

void Canvas::resized()
{
    pixelWidth.store(getWidth());
    pixelHeight.store(getHeight());
}
} // namespace VisualiserUi
