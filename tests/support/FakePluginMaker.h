#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "effects/framework/EffectTypes.h"
#include "mixer/PluginMaker.h"
#include "support/TestEffects.h"

// Hosted plug-ins made by a maker of the test's own, answered when the test says: no plug-in host,
// no format and no display are involved.
namespace FakePlugins
{
constexpr int halfGain = EffectTypeId::firstHosted + 1;
constexpr int quarterGain = EffectTypeId::firstHosted + 2;

/** A plug-in as a format makes one: a known gain, its state kept as text, counted when deleted. */
class GainPlugin : public TestEffects::Gain
{
public:
    GainPlugin(int pluginId, float gain, int& deletions) : Gain(gain, false, pluginId), deleted(deletions) {}
    ~GainPlugin() override { ++deleted; }
    juce::String name() const override { return typeId() == halfGain ? "Half Gain" : "Quarter Gain"; }
    juce::String state;
    /** The state was read before the plug-in processed the change it reported. */
    bool readEarly = false;

private:
    int& deleted;
};

/** The test's plug-in maker: each request waits until the test answers it, with the plug-in or, for a
    failing maker, with nothing and the text naming the plug-in. */
struct FakeMaker : PluginMaker
{
    void makePlugin(int pluginId, Made done) override { requests.push_back({pluginId, std::move(done)}); }
    void restoreState(InsertEffect& effect, const juce::String& state) override
    {
        static_cast<GainPlugin&>(effect).state = state;
    }
    void reportFailure(const juce::String& error) override { reports.push_back(error); }
    /** Each id names its plug-in by the name `GainPlugin` gives it. */
    bool mayLoadStored(int pluginId, const juce::String& storedName) const override
    {
        return storedName.isEmpty() || storedName == (pluginId == halfGain ? "Half Gain" : "Quarter Gain");
    }
    /** A running plug-in's state is what it holds; the key "#ps:7" stands for "seven in full". */
    juce::String stateInFull(InsertEffect* running, const juce::String& held) override
    {
        if (auto* plugin = dynamic_cast<GainPlugin*>(running))
            return plugin->state;
        return held == "#ps:7" ? juce::String("seven in full") : held;
    }

    bool stateReadEarly(const InsertEffect& effect) const override
    {
        const auto* plugin = dynamic_cast<const GainPlugin*>(&effect);
        return plugin != nullptr && plugin->readEarly;
    }
    /** A read of the state gives the one the plug-in holds, which is then read in time. */
    juce::String stateKey(InsertEffect& effect) override
    {
        auto* plugin = dynamic_cast<GainPlugin*>(&effect);
        if (plugin == nullptr)
            return {};
        plugin->readEarly = false;
        return plugin->state;
    }

    void answerOldest()
    {
        if (requests.empty())
        {
            ADD_FAILURE() << "no request to answer";
            return;
        }
        auto request = std::move(requests.front());
        requests.erase(requests.begin());
        if (failing)
            request.done(nullptr, "Could not load the plug-in \"Half Gain\"");
        else
            request.done(
                std::make_unique<GainPlugin>(request.id, request.id == halfGain ? 0.5f : 0.25f, deletions),
                {});
    }

    struct Request
    {
        int id;
        Made done;
    };
    std::vector<Request> requests;
    std::vector<juce::String> reports;
    int deletions = 0;
    bool failing = false;
};
} // namespace FakePlugins
