#include "../../../remotehelp/lib/FakeHelpService.h"
#include "../../../remotehelp/lib/TurnRelay.h"

#include "app/WindowPlace.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/ui/VeyraHostWindows.h"
#include "jamroom/lib/VeyraHandle.h"
#include "remotehelp/RemoteView.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>

namespace
{

/** The program's windows for the pump, captured with the framework's own snapshot and driven through each
    window's peer as the windowing system would: the root and the windows a test registers, with fixed
    surface ids. */
class SnapshotWindows : public VeyraHelp::HostWindows
{
public:
    void add(int id, juce::Component& window) { registered[id] = &window; }

    void capture(juce::Component& root) override
    {
        std::vector<Surface> next;
        std::map<int, std::vector<uint8_t>> nextPixels;
        std::vector<std::pair<int, juce::Component*>> list{{0, &root}};
        for (auto& [id, c] : registered)
            if (c != nullptr && c->isShowing())
                list.emplace_back(id, c.getComponent());
        for (size_t index = 0; index < list.size(); ++index)
        {
            auto [id, c] = list[index];
            const int w = juce::jlimit(1, 4096, c->getWidth()), h = juce::jlimit(1, 4096, c->getHeight());
            const auto image =
                c->createComponentSnapshot({w, h}, true, 1.0f).convertedToFormat(juce::Image::ARGB);
            const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
            auto& bytes = nextPixels[id];
            bytes.resize(size_t(w) * size_t(h) * 4);
            for (int y = 0; y < h; ++y)
                std::memcpy(bytes.data() + size_t(y) * size_t(w) * 4, data.getLinePointer(y), size_t(w) * 4);

            Surface s;
            s.id = id;
            s.index = (int) index;
            const auto at = c->getScreenPosition() - root.getScreenPosition();
            s.x = at.x;
            s.y = at.y;
            s.width = w;
            s.height = h;
            s.pixels = bytes.data();
            const auto old = pixels.find(id);
            if (old == pixels.end() || old->second.size() != bytes.size() || lastWidth[id] != w)
            {
                s.changed = true;
                s.dirty = {0, 0, w, h};
            }
            else
            {
                int first = -1, last = -1;
                for (int y = 0; y < h; ++y)
                    if (std::memcmp(old->second.data() + size_t(y) * size_t(w) * 4,
                                    bytes.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4) != 0)
                    {
                        first = first < 0 ? y : first;
                        last = y;
                    }
                s.changed = first >= 0;
                if (s.changed)
                    s.dirty = {0, first, w, last - first + 1};
            }
            lastWidth[id] = w;
            next.push_back(s);
        }
        pixels = std::move(nextPixels);
        list_ = std::move(next);
        ++captures;
    }

    const std::vector<Surface>& surfaces() const override { return list_; }

    juce::Component* window(int surfaceId) const override
    {
        const auto it = registered.find(surfaceId);
        return it != registered.end() ? it->second.getComponent() : nullptr;
    }

    void clear() override
    {
        list_.clear();
        pixels.clear();
        ++clears;
    }

    bool inject(const VeyraHelp::InputEvent& e, juce::Component& target) override
    {
        if (e.kind == 5)
        {
            keys.push_back(e.keyCode);
            return false;
        }
        auto* peer = target.getPeer();
        if (peer == nullptr || e.kind == 4)
            return false;
        const juce::Point<float> local(e.x * (float) target.getWidth(), e.y * (float) target.getHeight());
        const auto at = peer->getComponent().getLocalPoint(&target, local);
        const auto mods = juce::ModifierKeys((e.left ? juce::ModifierKeys::leftButtonModifier : 0) |
                                             (e.shift ? juce::ModifierKeys::shiftModifier : 0));
        juce::ModifierKeys::currentModifiers = mods;
        time += 1000;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
        juce::ModifierKeys::currentModifiers = {};
        return true;
    }

    void noteRemoteInput() override { ++remoteInputs; }

    int captures = 0, clears = 0, remoteInputs = 0;
    std::vector<int> keys;

private:
    std::map<int, juce::Component::SafePointer<juce::Component>> registered;
    std::map<int, std::vector<uint8_t>> pixels;
    std::map<int, int> lastWidth;
    std::vector<Surface> list_;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** The customer's main window: a dark mixer face with one button. */
class MainFace : public juce::Component
{
public:
    MainFace()
    {
        addAndMakeVisible(mute);
        mute.onClick = [this] { ++clicks; };
        setSize(400, 300);
        mute.setBounds(150, 120, 100, 40);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff203040)); }

    juce::TextButton mute{"Mute"};
    int clicks = 0;
};

class ToolWindow : public juce::DocumentWindow
{
public:
    ToolWindow(const juce::String& name, juce::Colour colour)
        : juce::DocumentWindow(name, colour, juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar(true);
        setContentOwned(new juce::Component(), false);
        setSize(width, 120);
    }
    static constexpr int width = 200;
    // As the program's own windows are: a loaded window manager that frames the window late tells of a
    // place and size of its own meanwhile (its top left corner, 128 wide), which the framework would
    // otherwise keep.
    WindowPlace::OpenOnWorkArea placement{*this};
    void closeButtonPressed() override
    {
        ++closes;
        setVisible(false);
    }
    int closes = 0;
};

/** One side of remote help: the real client whose library's help host talks to the fake pairing service. */
struct Side
{
    std::unique_ptr<VeyraClient> client;
    helptest::SideChannel* channel = nullptr;

    Side(VeyraAuth::Account* account, helptest::SideChannel& side)
    {
        VeyraClient::Options options;
        options.version = "2.5.4";
        options.serviceAddress = "wss://127.0.0.1:9/ws";
        client = VeyraClient::start(account, options);
        if (client == nullptr)
            return;
        veyra* h = client->handle;
        h->replaceHelpHost(h->makeHelpHost([&side](const std::string& text) { return side.send(text); }));
        side.setHandler([h](const std::string& text) { h->parseLobby(text); });
        channel = &side;
    }
    ~Side()
    {
        if (channel != nullptr)
            channel->setHandler({});
    }
};

/** A customer and a helper connected through the relay, the customer's windows on screen and its pump
    on a 33 ms timer as the customer's help controller runs it. */
class VeyraHelpPump : public WindowManagedTest, protected juce::Timer
{
protected:
    VeyraHelpPump()
    {
        service.iceServers = "[{\"urls\":[\"" + turn.url("turn", turn.port) + "\"],\"username\":\"" +
                             helptest::TurnRelay::user + "\",\"credential\":\"" +
                             helptest::TurnRelay::password + "\"}]";
        face.setTopLeftPosition(100, 100);
        face.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        face.setVisible(true);
        settings.setTopLeftPosition(600, 100);
        settings.setVisible(true);
        locked.setTopLeftPosition(600, 300);
        RemoteView::exclude(*locked.getContentComponent());
        locked.setVisible(true);
        windows.add(1, settings);
        windows.add(2, locked);
    }
    ~VeyraHelpPump() override
    {
        stopTimer();
        customer.reset();
        helper.reset();
        VeyraAuth::replaceAccount(account, nullptr);
    }

    VeyraClient& customerClient() { return *customer->client; }
    VeyraSupport::Actions& support() { return *helper->client; }

    void connect()
    {
        // A helper's move while the window manager still frames a window would keep the manager's passing
        // size, and the pictures would show the window where it stood for a moment.
        const auto settled = [](const ToolWindow& window)
        {
            return !window.placement.isSettling() && WindowSettling::isFramed(window) &&
                   WindowSettling::isWhereTheFrameworkThinks(window) &&
                   window.getWidth() == ToolWindow::width;
        };
        const auto describe = [](const juce::Component& window)
        {
            int x = -1, y = -1;
            if (const auto* peer = window.getPeer())
                X11Support::serverPosition(peer->getNativeHandle(), x, y);
            return juce::String(window.getName()) +
                   (WindowSettling::isFramed(window) ? " framed" : " unframed") + ", at " +
                   window.getScreenPosition().toString() + " (server " + juce::String(x) + ", " +
                   juce::String(y) + "), width " + juce::String(window.getWidth());
        };
        for (auto* window : {&settings, &locked})
            ASSERT_TRUE(WindowSettling::pumpUntil(*window, [&] { return settled(*window); }))
                << describe(*window);
        ASSERT_NE(customer->client, nullptr);
        ASSERT_NE(helper->client, nullptr);
        VeyraHelp::Actions& asking = customerClient();
        ASSERT_EQ(asking.requestHelp(), 1);
        ASSERT_TRUE(pumpMessagesUntil([&] { return asking.helpStatus().phase == 2; }, 20000));
        ASSERT_EQ(support().joinSupport(asking.helpStatus().code), 1);
        ASSERT_TRUE(pumpMessagesUntil([&] { return asking.helpStatus().phase == 3; }, 20000));
        ASSERT_EQ(asking.acceptHelper(), 1);
        ASSERT_TRUE(pumpMessagesUntil([&] { return asking.helpStatus().phase == 7; }, 90000));
        ASSERT_TRUE(pumpMessagesUntil([&] { return support().helpStatus().phase == 7; }, 90000));
        startTimer(33);
    }

    /** The helper's newest picture, copied. */
    struct Seen
    {
        std::vector<VeyraSupport::Surface> surfaces;
        std::map<int, juce::Colour> middle;
        bool pointerInside = false;
        float pointerX = 0;
    };
    Seen pull()
    {
        Seen seen;
        support().pullFrame(
            [&](const VeyraSupport::Picture& p)
            {
                seen.surfaces = p.surfaces;
                seen.pointerInside = p.pointerInside;
                seen.pointerX = p.pointerX;
                for (const auto& s : p.surfaces)
                {
                    const auto* px = static_cast<const uint8_t*>(s.pixels) +
                                     size_t(s.height / 2) * size_t(s.stride) + size_t(s.width / 2) * 4;
                    seen.middle[s.id] = juce::Colour(px[2], px[1], px[0]);
                }
            });
        return seen;
    }

    VeyraHelp::InputEvent at(int kind, int surface, float x, float y, bool left = false)
    {
        VeyraHelp::InputEvent e;
        e.kind = kind;
        e.surface = surface;
        e.x = x;
        e.y = y;
        e.left = left;
        return e;
    }

    void timerCallback() override
    {
        ++pumps;
        customerClient().helpHostPump(
            face, windows, [this](juce::Point<int> p, bool held) { pointers.emplace_back(p, held); });
    }

    TempHome home;
    helptest::TurnRelay turn;
    helptest::FakeHelpService service;
    std::unique_ptr<VeyraAuth::Account> account = VeyraAuth::loadAccount({});
    std::unique_ptr<Side> customer = std::make_unique<Side>(account.get(), service.customer);
    std::unique_ptr<Side> helper = std::make_unique<Side>(account.get(), service.helper);
    MainFace face;
    ToolWindow settings{"Strip Settings", juce::Colour(0xffc04020)};
    ToolWindow locked{"Account", juce::Colour(0xff20a040)};
    SnapshotWindows windows;
    std::vector<std::pair<juce::Point<int>, bool>> pointers;
    int pumps = 0;
};

bool near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) < 24 && std::abs(a.getGreen() - b.getGreen()) < 24 &&
           std::abs(a.getBlue() - b.getBlue()) < 24;
}

} // namespace

TEST_F(VeyraHelpPump, TheHelperSeesTheCustomersWindowsAndControlsThemThroughTheRealTransport)
{
    connect();
    ASSERT_FALSE(HasFatalFailure());

    // The pictures: the main window and both tool windows, in their colours; titles and rights arrive from
    // the second picture on, and the window whose content is kept from the helper offers no rights.
    Seen seen;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            seen = pull();
            return seen.surfaces.size() == 3 && seen.surfaces[1].titled && seen.surfaces[2].titled;
        },
        20000));
    EXPECT_TRUE(near(seen.middle[0], juce::Colour(0xff203040))) << seen.middle[0].toDisplayString(false);
    EXPECT_EQ(seen.surfaces[0].width, 400);
    EXPECT_EQ(seen.surfaces[1].title, "Strip Settings");
    EXPECT_TRUE(seen.surfaces[1].mayClose);
    EXPECT_TRUE(seen.surfaces[1].mayMove);
    EXPECT_EQ(seen.surfaces[1].x, settings.getScreenX() - face.getScreenX());
    EXPECT_EQ(seen.surfaces[2].title, "Account");
    EXPECT_FALSE(seen.surfaces[2].mayClose);
    EXPECT_FALSE(seen.surfaces[2].mayMove);

    // The customer's own pointer: over the main window its place, outside it none.
    juce::Desktop::setMousePosition(face.getScreenPosition() + juce::Point<int>(100, 150));
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            const auto p = pull();
            return p.pointerInside && std::abs(p.pointerX - 0.25f) < 0.01f;
        },
        20000));
    juce::Desktop::setMousePosition(face.getScreenPosition() + juce::Point<int>(-40, -40));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !pull().pointerInside; }, 20000));

    // The helper clicks the main window's button: the press and release land on it, and the pointer
    // marker follows each mouse event at the button's place on screen.
    const float bx = 200.0f / 400.0f, by = 140.0f / 300.0f;
    ASSERT_EQ(support().sendInput(at(1, 0, bx, by)), 1);
    ASSERT_EQ(support().sendInput(at(2, 0, bx, by, true)), 1);
    ASSERT_EQ(support().sendInput(at(3, 0, bx, by)), 1);
    VeyraHelp::InputEvent key = at(5, 0, 0, 0);
    key.keyCode = 14;
    ASSERT_EQ(support().sendInput(key), 1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return face.clicks == 1 && windows.keys.size() == 1; }, 20000));
    ASSERT_EQ(pointers.size(), 3u) << "a key moves no pointer";
    EXPECT_EQ(pointers[0].first, face.getScreenPosition() + juce::Point<int>(200, 140));
    EXPECT_FALSE(pointers[0].second);
    EXPECT_TRUE(pointers[1].second);
    EXPECT_FALSE(pointers[2].second);
    EXPECT_EQ(windows.keys[0], 14);

    // The applied input comes back to the helper as a measured round trip.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            pull();
            return support().supportLatency().roundTripMs > 0.0;
        },
        20000));

    // Window commands: the offered window moves relative to the main window and closes as from its own
    // close button; the kept window and the main window are out of reach.
    ASSERT_EQ(support().moveRemoteWindow(1, 10, 20), 1);
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return settings.getScreenPosition() == face.getScreenPosition() + juce::Point<int>(10, 20); },
        20000));
    EXPECT_EQ(settings.getWidth(), 200);
    EXPECT_EQ(support().closeRemoteWindow(2), 0);
    EXPECT_EQ(support().closeRemoteWindow(0), 0);

    // The customer's own check holds even when the helper still believes a window may be closed: the mark
    // on its content returns after the rights went out, and the close command does nothing.
    stopTimer();
    locked.getContentComponent()->getProperties().remove(RemoteView::noRemoteProperty);
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            timerCallback();
            bool mayClose = false;
            support().pullFrame(
                [&](const VeyraSupport::Picture& p)
                {
                    for (const auto& sf : p.surfaces)
                        mayClose = mayClose || (sf.id == 2 && sf.mayClose);
                });
            return mayClose;
        },
        20000));
    RemoteView::exclude(*locked.getContentComponent());
    const int inputsBefore = windows.remoteInputs;
    ASSERT_EQ(support().closeRemoteWindow(2), 1);
    ASSERT_EQ(support().moveRemoteWindow(1, 30, 40), 1);
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            customerClient().applyWindowCommands(face, windows);
            return settings.getScreenPosition() == face.getScreenPosition() + juce::Point<int>(30, 40);
        },
        20000));
    EXPECT_EQ(locked.closes, 0) << "the close before the move was dropped";
    EXPECT_EQ(windows.remoteInputs, inputsBefore + 1) << "only the move counts as remote input";
    startTimer(33);

    ASSERT_EQ(support().closeRemoteWindow(1), 1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return settings.closes == 1; }, 20000));
    EXPECT_EQ(locked.closes, 0);
    EXPECT_GE(windows.remoteInputs, 2);

    // The closed window leaves the picture.
    ASSERT_TRUE(pumpMessagesUntil([&] { return pull().surfaces.size() == 2; }, 20000));

    // What the helper sees of the main window, for the eye.
    juce::Image seenMain;
    support().pullFrame(
        [&](const VeyraSupport::Picture& p)
        {
            const auto& s = p.surfaces[0];
            seenMain = juce::Image(juce::Image::ARGB, s.width, s.height, false);
            const juce::Image::BitmapData out(seenMain, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < s.height; ++y)
                std::memcpy(out.getLinePointer(y),
                            static_cast<const uint8_t*>(s.pixels) + size_t(y) * size_t(s.stride),
                            size_t(s.width) * 4);
        });
    ASSERT_TRUE(seenMain.isValid());
    saveArtefact(seenMain, "veyra-help-pump-helper-view");
}

TEST_F(VeyraHelpPump, WithoutInputPicturesWaitSixtySixMillisecondsAndFollowInputAtOnce)
{
    connect();
    ASSERT_FALSE(HasFatalFailure());
    stopTimer();
    VeyraClient& c = customerClient();
    const auto noPointer = [](juce::Point<int>, bool) {};
    // The pump's clock is the test's: the pump asks the display server for the pointer before it looks
    // at the time, which a loaded machine can stretch past the pacing's step.
    static std::atomic<uint32_t> clockMs{1000000};
    c.pictureClock = [] { return clockMs.load(); };

    // 40 ms after the last picture, with the library wanting one: no picture.
    ASSERT_TRUE(pumpMessagesUntil([&] { return veyra_help_frame_wanted(c.handle) == 1; }, 20000));
    const int before = windows.captures;
    c.lastPictureMs = clockMs - 40;
    const uint32_t held = c.lastPictureMs;
    c.helpHostPump(face, windows, noPointer);
    EXPECT_EQ(windows.captures, before);
    EXPECT_EQ(c.lastPictureMs, held);

    // 70 ms after: a picture.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            c.lastPictureMs = clockMs - 70;
            const uint32_t old = c.lastPictureMs;
            c.helpHostPump(face, windows, noPointer);
            return c.lastPictureMs != old;
        },
        20000));
    EXPECT_GT(windows.captures, before);

    // Input makes the very next pump send a picture, however recent the last one.
    ASSERT_TRUE(pumpMessagesUntil([&] { return veyra_help_frame_wanted(c.handle) == 1; }, 20000));
    ASSERT_EQ(support().sendInput(at(1, 0, 0.1f, 0.1f)), 1);
    bool followed = false;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            const int captures = windows.captures;
            c.lastPictureMs = clockMs;
            const size_t seen = pointers.size();
            c.helpHostPump(face, windows,
                           [this](juce::Point<int> p, bool b) { pointers.emplace_back(p, b); });
            if (pointers.size() == seen)
                return false;
            followed = windows.captures > captures;
            return true;
        },
        20000));
    EXPECT_TRUE(followed);
}
