#pragma once

#include "jamroom/client/FakeSignInServer.h"
#include "jamroom/lib/FakeService.h"

#include "engine/PeerAudioLink.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

/** The real jam-room client, signed in and connected to the library's fake service on 127.0.0.1, for the
    views to read and act through as the program does. What the service says arrives through the
    library's own threads and the client's event pump; what the views ask for arrives at the service. */
class LiveJamRoom
{
public:
    LiveJamRoom()
    {
        veyratest::TestCertificates::get();
        account = VeyraAuth::loadAccount({auth.origin(), {}, {}});
        {
            const juce::ScopedLock guard(account->lock);
            account->storeTokenLocked("refresh-0");
        }
        VeyraClient::Options options;
        options.version = "2.5.4";
        options.serviceAddress = service.url();
        options.audioBridge = &bridge;
        client = VeyraClient::start(account.get(), options);
        connected = client != nullptr && service.waitForConnections(1) &&
                    until([this] { return client->state().service == 4 && client->state().signedIn; });
    }

    ~LiveJamRoom()
    {
        client.reset();
        VeyraAuth::replaceAccount(account, nullptr);
    }

    /** The service says this; true once the client's model took it in. */
    template <typename Condition> bool say(const std::string& text, Condition taken)
    {
        service.send(text);
        return until(taken);
    }

    /** Runs the message loop (the client's pumps, the views' timers) until the condition holds. */
    template <typename Condition> bool until(Condition condition, int limitMs = 20000)
    {
        return pumpMessagesUntil(condition, limitMs);
    }

    /** True once the service received exactly this text, the message loop running meanwhile. */
    bool received(const std::string& text)
    {
        if (until([&] { return service.countText(text) > 0; }))
            return true;
        for (const auto& t : service.texts())
            ADD_FAILURE() << "the service received " << t;
        return false;
    }

    VeyraModel::State& model() { return client->state(); }

    TempHome home;
    FakeSignInServer auth;
    veyratest::FakeService service;
    std::unique_ptr<VeyraAuth::Account> account;
    PeerAudioLink bridge;
    std::unique_ptr<VeyraClient> client;
    bool connected = false;
};
