#include "FakeHelpService.h"
#include "TestPictures.h"
#include "TurnRelay.h"
#include "remotehelp/lib/CustomerSession.h"
#include "remotehelp/lib/HelpPump.h"
#include "remotehelp/lib/HelperSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace norvex::veyra::help;
using namespace helptest;

namespace
{

constexpr int width = 700, height = 420;

/** The customer's program as the pump sees it: a rendered console whose knob turns with each applied
    click, and a record of every input that arrived. */
struct Console : PictureSource, InputSink
{
    std::mutex mutex;
    std::condition_variable changed;
    int clicks = 0;
    std::vector<InputEvent> applied;
    std::vector<uint8_t> pixels = renderConsole(width, height, 0);

    void capture(std::vector<SurfacePicture>& surfaces, uint32_t& hostMicros) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        SurfacePicture s;
        s.id = 0;
        s.width = width;
        s.height = height;
        s.pixels = pixels.data();
        surfaces.push_back(s);
        hostMicros = 500;
    }
    void applyInput(const InputEvent& e) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        applied.push_back(e);
        if (e.kind == InputEvent::buttonDown)
            pixels = renderConsole(width, height, ++clicks * 0.5);
        changed.notify_all();
    }
    void applyWindowCommand(const WindowCommand&) override {}

    std::vector<uint8_t> expected(int clickCount) { return renderConsole(width, height, clickCount * 0.5); }
    bool waitInputs(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return applied.size() >= n; });
    }
};

/** Both sides of a help session through coturn on loopback, with the customer's pump on its own thread as
    the application's timer would run it. */
struct RelayRig
{
    TurnRelay turn;
    FakeHelpService service;
    Sender sender{Sender::Options{30, 85, 2}};
    Receiver receiver;
    Console console;
    HelpPump pump{sender, console, console};
    Watch<CustomerSession> customerWatch;
    Watch<HelperSession> helperWatch;
    std::unique_ptr<CustomerSession> customer;
    std::unique_ptr<HelperSession> helper;
    std::mutex statsMutex;
    std::string customerStats, helperStats;
    std::atomic<bool> pumping{true};
    std::thread pumpThread;

    explicit RelayRig(Options options = {}, Options helperOptions = {})
    {
        service.iceServers = "[{\"urls\":[\"" + turn.url("turn", turn.port) + "\"],\"username\":\"" +
                             TurnRelay::user + "\",\"credential\":\"" + TurnRelay::password + "\"}]";
        sender.statsLine = [this](const std::string& l)
        {
            std::lock_guard<std::mutex> lock(statsMutex);
            customerStats = l;
        };
        receiver.statsLine = [this](const std::string& l)
        {
            std::lock_guard<std::mutex> lock(statsMutex);
            helperStats = l;
        };
        customer =
            std::make_unique<CustomerSession>(service.customer, sender, customerWatch.hooks(), options);
        customerWatch.session = customer.get();
        helper =
            std::make_unique<HelperSession>(service.helper, receiver, helperWatch.hooks(), helperOptions);
        helperWatch.session = helper.get();
        pumpThread = std::thread(
            [this]
            {
                while (pumping)
                {
                    pump.run();
                    std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the pump's own timer
                }
            });
    }
    ~RelayRig()
    {
        pumping = false;
        pumpThread.join();
        customer.reset();
        helper.reset();
    }

    void connect()
    {
        customer->open();
        ASSERT_TRUE(customerWatch.waitPhase(CustomerSession::codeShown));
        helper->join(customer->status().code);
        ASSERT_TRUE(customerWatch.waitPhase(CustomerSession::deciding));
        customer->accept();
        ASSERT_TRUE(customerWatch.waitPhase(CustomerSession::connected, 90)) << customerWatch.allLog();
        ASSERT_TRUE(helperWatch.waitPhase(HelperSession::connected, 90)) << helperWatch.allLog();
    }

    /** Waits until the helper's picture of surface 0 is within the error of what the customer rendered. */
    double waitPicture(const std::vector<uint8_t>& expected, double minPsnr)
    {
        double best = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            const auto p = receiver.lockPicture();
            if (p.entries.size() == 1 && p.entries[0].width == width && p.entries[0].height == height)
                best =
                    psnr(expected.data(), width * 4, p.entries[0].pixels, p.entries[0].stride, width, height);
            receiver.releasePicture();
            if (best > minPsnr)
                return best;
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the support window's poll
        }
        return best;
    }

    InputEvent click(float x, float y)
    {
        InputEvent e;
        e.kind = InputEvent::buttonDown;
        e.x = x;
        e.y = y;
        e.buttons = 1;
        return e;
    }

    std::pair<std::string, std::string> stats()
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        return {customerStats, helperStats};
    }
};

} // namespace

TEST(HelpSessionRelay, TheCustomersWindowReachesTheHelperAndTheHelpersClicksComeBack)
{
    RelayRig rig;
    rig.connect();
    EXPECT_EQ(rig.customer->status().path, "relay");
    EXPECT_EQ(rig.helper->status().path, "relay");
    EXPECT_TRUE(rig.customerWatch.logHas("help: connected, candidates offered: relay only"));

    // The rendered console arrives whole at the balance mode's starting rung (85, 4:4:4).
    const double first = rig.waitPicture(rig.console.expected(0), 36.0);
    EXPECT_GT(first, 36.0);

    // A click turns the knob there; the new picture comes back and the click's round trip is measured.
    ASSERT_TRUE(rig.receiver.sendInput(rig.click(0.1f, 0.2f)));
    ASSERT_TRUE(rig.console.waitInputs(1));
    EXPECT_FLOAT_EQ(rig.console.applied[0].x, 0.1f);
    EXPECT_GT(rig.waitPicture(rig.console.expected(1), 36.0), 36.0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (rig.receiver.latencySummary().count < 1 && std::chrono::steady_clock::now() < deadline)
    {
        rig.receiver.lockPicture();
        rig.receiver.releasePicture();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto latency = rig.receiver.latencySummary();
    EXPECT_EQ(latency.count, 1);
    EXPECT_GT(latency.mean, 0.0);

    // Paused, the helper's click is dropped on the customer's side; given back, the next one lands. The
    // picture-mode request behind the click is still answered, which shows the click has been read.
    rig.customer->setPaused(true);
    ASSERT_TRUE(rig.receiver.sendInput(rig.click(0.3f, 0.3f)));
    rig.receiver.setPictureMode(1);
    const auto modeDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!rig.receiver.viewInfo().modeShown && std::chrono::steady_clock::now() < modeDeadline)
        std::this_thread::yield();
    ASSERT_TRUE(rig.receiver.viewInfo().modeShown);
    EXPECT_EQ(rig.sender.pictureInfo().mode, 1);
    rig.customer->setPaused(false);
    ASSERT_TRUE(rig.receiver.sendInput(rig.click(0.6f, 0.6f)));
    ASSERT_TRUE(rig.console.waitInputs(2));
    {
        std::lock_guard<std::mutex> lock(rig.console.mutex);
        EXPECT_FLOAT_EQ(rig.console.applied[1].x, 0.6f);
        EXPECT_EQ(rig.console.applied.size(), 2u);
    }

    // Both statistics lines report the measured link; they are printed for the record. The helper keeps
    // clicking, as a helper does, so that every second has frames whose latency is measured end to end.
    const auto statsDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto measured = [&]
    {
        const auto [c, h] = rig.stats();
        return !c.empty() && h.find("decoded 0.00/") == std::string::npos &&
               h.find("ping rtt 0.00 ms (best 0.00)") == std::string::npos;
    };
    while (!measured() && std::chrono::steady_clock::now() < statsDeadline)
    {
        rig.receiver.sendInput(rig.click(0.7f, 0.7f));
        for (int i = 0; i < 5; ++i)
        {
            rig.receiver.lockPicture();
            rig.receiver.releasePicture();
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the support window's poll
        }
    }
    ASSERT_TRUE(measured()) << rig.stats().second;
    const auto [customerLine, helperLine] = rig.stats();
    EXPECT_NE(customerLine.find("customer: sent "), std::string::npos) << customerLine;
    EXPECT_NE(helperLine.find("frame latency ms"), std::string::npos) << helperLine;
    std::printf("%s\n%s\n", customerLine.c_str(), helperLine.c_str());
    EXPECT_EQ(rig.receiver.decodeErrors(), 0);

    // The customer ends: the helper hears it from the service at once.
    rig.customer->end();
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended));
    EXPECT_EQ(rig.customer->status().endDetail, EndDetail::endedHere);
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::ended, 10));
    EXPECT_EQ(rig.helper->status().endDetail, EndDetail::endedElsewhere);
    EXPECT_FALSE(rig.receiver.sendInput(rig.click(0.5f, 0.5f)));
}

// A mirror is the user's own tablet controlling this computer: no code, the local network only (no relay
// is offered or used), the same pictures and clicks as a help session.
TEST(HelpSessionRelay, AMirrorOfTheUsersOwnDeviceRunsOnTheLocalNetworkAlone)
{
    RelayRig rig;
    rig.helper->mirrorStart("studio-pc");
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::deciding)) << rig.customerWatch.allLog();
    EXPECT_TRUE(rig.customer->status().code.empty());
    EXPECT_EQ(rig.customer->status().helperName, "Tablet");
    EXPECT_EQ(rig.service.count(false, "mirrorStart", "device", "studio-pc"), 1);
    rig.customer->accept();
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::connected, 90)) << rig.customerWatch.allLog();
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::connected, 90)) << rig.helperWatch.allLog();
    EXPECT_EQ(rig.customer->status().path, "lan");
    EXPECT_EQ(rig.helper->status().path, "lan");
    EXPECT_FALSE(rig.customerWatch.logHas("help: connected, candidates offered: relay only"));

    ASSERT_GT(rig.waitPicture(rig.console.expected(0), 36.0), 36.0);
    ASSERT_TRUE(rig.receiver.sendInput(rig.click(0.4f, 0.5f)));
    ASSERT_TRUE(rig.console.waitInputs(1));
    EXPECT_GT(rig.waitPicture(rig.console.expected(1), 36.0), 36.0);

    // The tablet ends the mirror; this computer hears it from the service.
    rig.helper->end();
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::ended));
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended, 10));
    EXPECT_EQ(rig.customer->status().endDetail, EndDetail::endedElsewhere);
}

TEST(HelpSessionRelay, ALostConnectionComesBackWithANewOfferAndThePicturesGoOn)
{
    RelayRig rig;
    rig.connect();
    ASSERT_GT(rig.waitPicture(rig.console.expected(0), 36.0), 36.0);
    const int connectedBefore = rig.customer->status().connectedSeconds;

    // The helper's connection is replaced by a repeated offer: the customer's peer loses its channels.
    rig.service.replayLastOffer();
    const auto reconnecting = rig.customerWatch.waitReached(CustomerSession::reconnecting, 60);
    ASSERT_TRUE(reconnecting.has_value()) << rig.customerWatch.allLog();
    EXPECT_GT(reconnecting->reconnectSecondsLeft, 25);
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::connected, 90)) << rig.customerWatch.allLog();
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::connected, 90)) << rig.helperWatch.allLog();
    EXPECT_TRUE(rig.helperWatch.logHas("help: connection closed (a new offer arrived)"));
    const auto h = rig.helperWatch.history();
    EXPECT_NE(std::find(h.begin(), h.end(), int(HelperSession::reconnecting)), h.end());
    EXPECT_GE(rig.customer->status().connectedSeconds, connectedBefore)
        << "counted from the first connection";

    // The new connection carries pictures again, and the helper is no longer held.
    ASSERT_TRUE(rig.receiver.sendInput(rig.click(0.2f, 0.2f)));
    ASSERT_TRUE(rig.console.waitInputs(1));
    EXPECT_GT(rig.waitPicture(rig.console.expected(1), 36.0), 36.0);
    EXPECT_FALSE(rig.receiver.isHeld());
}

TEST(HelpSessionRelay, ALossThatDoesNotComeBackEndsBothSidesWithDetail6)
{
    Options options;
    options.reconnectTime = 3;
    RelayRig rig(options, Options{});
    rig.connect();
    rig.service.dropOffers = true; // the service no longer carries the customer's offers
    rig.service.replayLastOffer();
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended, 60)) << rig.customerWatch.allLog();
    EXPECT_EQ(rig.customer->status().endDetail, EndDetail::notReconnected);
    EXPECT_TRUE(rig.customerWatch.logHas("help: gave up getting the connection back (30 s)"));
    EXPECT_EQ(rig.service.count(true, "helpEnd"), 1);
    // The helper, which would wait 30 s, hears of the end at once.
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::ended, 10));
    EXPECT_EQ(rig.helper->status().endDetail, EndDetail::endedElsewhere);
}
