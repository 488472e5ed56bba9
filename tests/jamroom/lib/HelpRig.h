#pragma once

#include "../../remotehelp/lib/FakeHelpService.h"
#include "../../remotehelp/lib/TurnRelay.h"
#include "HandleRig.h"

#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/veyra.h"

#include <string>
#include <vector>

namespace veyratest
{

/** A handle whose help host talks to one side of the fake pairing service; the service's texts come in
    through the handle's lobby parser, as the service socket would hand them over. */
struct HelpSide
{
    HandleRig rig;
    Handle handle;
    norvex::veyra::help::Channel* channel = nullptr;

    HelpSide(int roles, helptest::SideChannel& side)
    {
        rig.config.help_roles = roles;
        handle.reset(veyra_create(&rig.config));
        if (handle == nullptr)
            return;
        handle->replaceHelpHost(
            handle->makeHelpHost([&side](const std::string& text) { return side.send(text); }));
        veyra* h = handle.get();
        side.setHandler([h](const std::string& text) { h->parseLobby(text); });
        channel = &side;
    }
    ~HelpSide()
    {
        // No text of the service reaches the handle once this returns.
        if (channel != nullptr)
            channel->setHandler({});
    }

    veyra* get() const { return handle.get(); }

    veyra_help_info status() const
    {
        veyra_help_info info{};
        info.size = sizeof(info);
        veyra_help_status(get(), &info);
        return info;
    }

    bool waitPhase(int phase) const
    {
        return eventually([&] { return status().phase == phase; });
    }

    /** The help events taken so far, as "kind:value". */
    std::vector<std::string> helpEvents()
    {
        for (const auto& e : HandleRig::drain(get()))
            seen.push_back(e.substr(0, e.rfind(':')));
        return seen;
    }

    std::vector<std::string> seen;
};

/** A customer handle and a helper handle on one fake pairing service. */
struct PairRig
{
    helptest::FakeHelpService service;
    HelpSide customer{1, service.customer};
    HelpSide helper;

    explicit PairRig(int helperRoles = 2) : helper(helperRoles, service.helper) {}

    /** Code issued, helper joined, customer asked. */
    void untilRequest()
    {
        ASSERT_EQ(veyra_help_request(customer.get()), 1);
        ASSERT_TRUE(customer.waitPhase(2));
        ASSERT_EQ(veyra_support_join(helper.get(), customer.status().code), 1);
        ASSERT_TRUE(customer.waitPhase(3));
        ASSERT_TRUE(helper.waitPhase(5));
    }

    /** Both sides connected through the relay. */
    void untilConnected(helptest::TurnRelay& turn)
    {
        service.iceServers = "[{\"urls\":[\"" + turn.url("turn", turn.port) + "\"],\"username\":\"" +
                             helptest::TurnRelay::user + "\",\"credential\":\"" +
                             helptest::TurnRelay::password + "\"}]";
        untilRequest();
        ASSERT_EQ(veyra_help_accept(customer.get()), 1);
        ASSERT_TRUE(eventually([&] { return customer.status().phase == 7; }, std::chrono::seconds(90)));
        ASSERT_TRUE(eventually([&] { return helper.status().phase == 7; }, std::chrono::seconds(90)));
    }
};

} // namespace veyratest
