/*
 * Takes one installed LV2 plug-in through its whole life in the host: scan, listing, creation as
 * an insert and processing of a tone. Each stage asserts what the next one needs, such as exactly
 * one found type before its id is used.
 */
#include <gtest/gtest.h>

#include "plugins/HostedPluginEffect.h"
#include "plugins/TestPlugins.h"
#include "support/TempFolder.h"

#include <cmath>

// The LV2 format comes with the framework's default formats: an installed plug-in (x42's stereo
// balance) is scanned in the child and runs as a stereo insert.
TEST(Lv2Hosting, AnInstalledLv2PluginIsScannedInTheChildAndRunsAsAnInsert)
{
    TempFolder data;
    PluginHost host(data.folder, TestPlugins::scanSettings());
    host.ensureLoaded();
    juce::AudioPluginFormat* lv2 = nullptr;
    for (auto* f : host.formats().getFormats())
        if (f->getName() == "LV2")
            lv2 = f;
    ASSERT_NE(lv2, nullptr) << "the LV2 format is registered";

    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_TRUE(host.knownPlugins().scanAndAddFile("http://gareus.org/oss/lv2/balance", true, found, *lv2));
    host.knownPlugins().scanFinished();
    host.rebuildLists();
    ASSERT_EQ(found.size(), 1);
    const auto ids = host.knownIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(host.describe(ids[0])->pluginFormatName, "LV2");
    EXPECT_TRUE(host.isListed(ids[0]));

    juce::String error;
    auto effect = host.createEffect(ids[0], error);
    ASSERT_NE(effect, nullptr) << error;
    effect->prepare(48000.0, 256);
    // At 48000 Hz a 750 Hz tone repeats every 64 samples. The 9600 samples make 37 blocks of 256
    // and a last one of 128, hence the jmin below.
    const int n = 9600;
    std::vector<float> left(n), right(n);
    for (int i = 0; i < n; ++i)
        left[(size_t) i] = right[(size_t) i] =
            0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 750.0 * i / 48000.0);
    for (int at = 0; at < n; at += 256)
        effect->processWithKey(left.data() + at, right.data() + at, nullptr, nullptr,
                               juce::jmin(256, n - at));
    // Only the second half is measured, which leaves out any settling at the start. Its 4800
    // samples hold 75 whole periods, so the RMS of an unchanged tone is 0.5 / sqrt(2), or 0 dB
    // here.
    double sum = 0.0;
    for (int i = n / 2; i < n; ++i)
        sum += (double) left[(size_t) i] * left[(size_t) i];
    const double rms = std::sqrt(sum / (n / 2));
    EXPECT_NEAR(20.0 * std::log10(rms / (0.5 / std::sqrt(2.0))), 0.0, 0.5)
        << "the balance at its defaults passes the tone";
}
