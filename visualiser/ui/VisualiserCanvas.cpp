#include "visualiser/ui/VisualiserCanvas.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "visualiser/VisualiserRenderSize.h"
#include "visualiser/VisualiserUpscaler.h"
#include "visualiser/ui/VisualiserModes.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <fcntl.h>
#include <glob.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace VisualiserUi
{
namespace
{
/** True when a graphics processor's render node can be opened, so OpenGL may draw on it. */
bool graphicsProcessorAtHand()
{
    glob_t found{};
    bool any = false;
    if (glob("/dev/dri/renderD*", 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc && !any; ++i)
            if (const int fd = ::open(found.gl_pathv[i], O_RDWR | O_CLOEXEC); fd >= 0)
            {
                any = true;
                ::close(fd);
            }
    globfree(&found);
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return any && (forced == nullptr || std::strcmp(forced, "0") == 0 || *forced == 0);
}

/** Without a graphics processor Mesa draws on every core at once (llvmpipe), which starves the audio
    of processors. Its rasteriser then works in the render thread alone. A thread count the user set is
    left as it is; this concerns this process only, and is done before the driver is first loaded. */
void keepSoftwareRendererToOneThread()
{
    static const bool done = []
    {
        if (std::getenv("LP_NUM_THREADS") == nullptr && !graphicsProcessorAtHand())
            setenv("LP_NUM_THREADS", "0", 0);
        return true;
    }();
    juce::ignoreUnused(done);
}

/** The processor time the calling thread has used, in milliseconds. */
double threadCpuMs() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}
} // namespace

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

    /** Asks for a frame shown at shown.width x shown.height pixels and drawn at drawn's size; a frame
        asked for while one is drawn follows it. */
    void want(VisualiserRenderSize shown, VisualiserRenderSize drawn)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            wantedShown = shown;
            wantedDrawn = drawn;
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
    // Niceness steps below the thread that starts the renderer (19 is the lowest there is).
    static constexpr int givenWay = 10;

    void run()
    {
        // On a busy machine the picture gives way to everything else, the audio first: frames may come
        // later, the sound may not.
        pthread_setname_np(pthread_self(), "Visualiser");
        // Below the thread that started it, which a program started at a lowered priority already is.
        const auto self = (id_t) syscall(SYS_gettid);
        errno = 0;
        const int started = getpriority(PRIO_PROCESS, self);
        if (errno == 0)
            setpriority(PRIO_PROCESS, self, std::min(started + givenWay, 19));
        if (!open())
            return;
        juce::gl::loadFunctions();
        canvas.softwareRenderer.store(VisualiserRenderSize::isSoftwareRenderer(
            reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_RENDERER))));
        programs.create(shaderContext);
        frameClock.restart(juce::Time::getMillisecondCounterHiRes());
        auto nextFrame = std::chrono::steady_clock::now();
        for (;;)
        {
            VisualiserRenderSize shown, drawn;
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [this] { return stopping || wanted; });
                // A frame that took long holds the next one back, so the renderer rests in between.
                wake.wait_until(hold, nextFrame, [this] { return stopping; });
                if (stopping)
                    break;
                wanted = false;
                shown = wantedShown;
                drawn = wantedDrawn;
            }
            if (shown.width < 1 || shown.height < 1 || drawn.width < 1 || drawn.height < 1)
                continue;
            const auto began = std::chrono::steady_clock::now();
            const double costBefore = threadCpuMs();
            const bool done = drawFrame(shown, drawn);
            nextFrame =
                began + std::chrono::microseconds((long long) std::llround(
                            1000.0 * VisualiserRenderSize::frameIntervalMs(threadCpuMs() - costBefore)));
            if (done)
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

    /** Draws the picture at drawn's size and puts it into `back` at the shown size. */
    bool drawFrame(VisualiserRenderSize shown, VisualiserRenderSize drawn)
    {
        using namespace juce::gl;
        makeTarget(drawn.width, drawn.height);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        const int m = canvas.mode.load();
        const bool drawable = m < 4 ? programs.hasProgramA() : programs.hasProgramB();
        if (drawable)
        {
            programs.draw(frameClock.next(canvas.analysis, m, canvas.followBpm.load(),
                                          canvas.intensity.load(), (float) drawn.width, (float) drawn.height,
                                          juce::Time::getMillisecondCounterHiRes()),
                          drawn.width, drawn.height);
        }
        else
        {
            // Cleared only: the frame clock stands still until a frame is drawn.
            VisualiserUniforms cleared;
            cleared.mode = m;
            programs.draw(cleared, drawn.width, drawn.height);
        }

        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, drawn.width, drawn.height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());

        // The frame goes to the message thread at the size it is shown, so painting it is a plain copy:
        // a picture drawn small is scaled up here. OpenGL's rows run from the bottom up, the image's
        // from the top down. Every program writes an alpha of 1, so the image is opaque.
        if (!back.isValid() || back.getWidth() != shown.width || back.getHeight() != shown.height)
            back =
                juce::Image(juce::Image::ARGB, shown.width, shown.height, false, juce::SoftwareImageType());
        {
            juce::Image::BitmapData out(back, juce::Image::BitmapData::writeOnly);
            upscaler.scale(pixels.data() + (size_t) (drawn.height - 1) * (size_t) drawn.width, -drawn.width,
                           drawn.width, drawn.height, reinterpret_cast<juce::uint32*>(out.data),
                           out.lineStride / out.pixelStride, shown.width, shown.height);
        }
        canvas.drawnWidth.store(drawn.width);
        canvas.drawnHeight.store(drawn.height);
        if (drawable)
            canvas.drawnFrames.fetch_add(1);
        return true;
    }

    Canvas& canvas;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false, wanted = false, fresh = false;
    VisualiserRenderSize wantedShown, wantedDrawn;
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
    VisualiserUpscaler upscaler;
    juce::Image back;

    std::thread thread;
};

Canvas::Canvas(std::function<MeterSuiteEffect*()> meterEffectHook) : meterEffect(std::move(meterEffectHook))
{
    setOpaque(true);
    setTitle(Lang::tr("Visualiser picture"));
    setDescription(Lang::tr("Moving pictures that follow the sound of the chosen input."));
    setHelpText(Lang::tr("The Visualiser follows the input chosen at the top (after its fader)"));
    keepSoftwareRendererToOneThread();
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
    const VisualiserRenderSize shownSize{(int) std::round(pixelWidth.load() * scale),
                                         (int) std::round(pixelHeight.load() * scale)};
    renderer->want(shownSize,
                   VisualiserRenderSize::choose(shownSize.width, shownSize.height, softwareRenderer.load()));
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
