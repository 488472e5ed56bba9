/*
 * Collects figures from the engine and the audio device and hands them to the CPU meter in two
 * ways. The meter pulls a full snapshot through an installed hook, while the refresh pushes the
 * load, the XR count, the status text and the tooltip. Both go through the same load and XR
 * helpers, so they follow one rule for which count applies. The refresh remembers what its texts
 * were last made of and rebuilds them only when one of those values differs.
 */
#include "meters/ui/MetersController.h"

#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/VellHelp.h"
#include "engine/AudioEngine.h"
#include "setup/DeviceLoad.h"

MetersController::MetersController(AudioEngine& audioEngine, CpuMeter& meter, DeviceLoad& load,
                                   SettingsFile& settingsFile)
    : engine(audioEngine), cpuMeter(meter), deviceLoad(load), settings(settingsFile)
{
}

void MetersController::installCpuMeterHooks()
{
    // The hooks capture this controller, so it has to outlive every call the meter makes through
    // them.
    cpuMeter.getSnapshot = [this] { return cpuSnapshot(); };
    cpuMeter.resetCounters = [this]
    {
        // Both sources are reset, because the XR count may come from either, depending on the open
        // device.
        deviceXruns.reset(deviceLoad.openDevice());
        engine.resetLoadFigures();
    };
    cpuMeter.onDetailsChanged = [this](bool shown) { settings.save("cpuDetails", shown); };
}

void MetersController::loadDetailsShown()
{
    if (auto* s = settings.get())
        cpuMeter.setDetailsShown(s->getBoolValue("cpuDetails", false));
}

float MetersController::engineLoad()
{
    if (deviceLoad.openDevice() == nullptr)
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, (float) deviceLoad.callbackLoad());
}

int MetersController::xrunCount()
{
    // The engine only sees its own blocks over budget; a cycle that another client or the server made
    // late is an xrun too, and only the device hears of it.
    const int fromDevice = deviceXruns.read(deviceLoad.openDevice());
    // A negative reading means there is no device count. Zero is a valid count and is returned, so
    // engine overruns do not show up in its place.
    if (fromDevice >= 0)
        return fromDevice;
    const auto figures = engine.loadFigures();
    return figures.overruns + figures.skippedLockBlocks;
}

CpuMeter::Snapshot MetersController::cpuSnapshot()
{
    CpuMeter::Snapshot snapshot;
    snapshot.load = engineLoad();
    const auto figures = engine.loadFigures();
    snapshot.worstBlock = figures.peakLoad;
    snapshot.xrCount = xrunCount();
    // The clamp also bounds the loop below: with 3 workers it fills slots 1 to 3 and leaves slot 0
    // untouched.
    snapshot.workers = juce::jlimit(0, CpuMeter::Snapshot::maxWorkers, engine.getWorkerCount());
    // Lane i of the pool is worker i; lane 0, the audio thread, is measured by the load above.
    const auto& pool = engine.workerPool();
    for (int i = 1; i <= snapshot.workers; ++i)
        snapshot.workerBusy[(size_t) i] = pool.laneBusyTicks(i);
    snapshot.takenAt = juce::Time::getHighResolutionTicks();
    snapshot.statusText = cpuMeter.statusText;
    if (snapshot.workers > 0)
        snapshot.serialText = engine.describeSerialChannels();
    snapshot.blockMs = figures.lastBlockUs * 0.001f;
    snapshot.parallelMs = figures.lastForkedUs * 0.001f;
    // The time one buffer lasts: 512 samples at 48000 Hz give about 10.67 ms. Without a device or
    // a positive rate the division is skipped and the budget keeps its initial value.
    if (auto* device = deviceLoad.openDevice(); device != nullptr && device->getCurrentSampleRate() > 0.0)
        snapshot.budgetMs =
            (float) (device->getCurrentBufferSizeSamples() * 1000.0 / device->getCurrentSampleRate());
    return snapshot;
}

void MetersController::refreshCpuMeter()
{
    const auto figures = engine.loadFigures();
    const int overruns = figures.overruns, skipped = figures.skippedLockBlocks;
    const int helpers = engine.getWorkerCount();
    const int xruns = xrunCount();
    cpuMeter.setLoad(engineLoad(), xruns);

    const auto& switches = engine.effectSwitches();
    // Every value the texts below depend on belongs in here, the language included; one left out
    // could change without the texts following.
    const Shown now{.xruns = xruns,
                    .overruns = overruns,
                    .skipped = skipped,
                    .helpers = helpers,
                    .language = Lang::uiLanguage,
                    .peakLoad = figures.peakLoad,
                    .deviceCounts = deviceXruns.read(deviceLoad.openDevice()) >= 0,
                    .wide = switches.processing64.load(),
                    .live = switches.liveMode.load(),
                    .pdc = switches.pdcEnabled.load()};
    // The load was already passed on above, so it stays current even when the texts are kept.
    if (now == shown)
        return;
    shown = now;

    statusLine = "XR " + juce::String(xruns);
    // The audio thread counts too: 3 helpers read as MC4, and without helpers the part is left
    // out.
    if (helpers > 0)
        statusLine << "  MC" << (helpers + 1);
    statusLine << Lang::tr(now.wide ? "  64" : "  32");
    if (now.live)
        statusLine << Lang::tr("  LIVE");
    if (now.pdc)
        statusLine << Lang::tr("  PDC");
    cpuMeter.statusText = statusLine;

    // The tooltip names the figure the toolbar shows first: with JACK that is the server's count, which
    // holds cycles other clients made late, so the engine's own overruns below may well be fewer.
    auto tip = VellHelp::text("h.st.cpu") + "\nXR " + juce::String(xruns);
    if (now.deviceCounts)
        tip << Lang::tr(": xruns the audio device counted");
    // The peak load is a fraction of the budget, so 0.5 reads as 50 %.
    tip << Lang::tr("\nOverruns: ") + juce::String(overruns) + Lang::tr("  Lock misses: ") +
               juce::String(skipped) + Lang::tr("  Worst block: ") + juce::String(figures.peakLoad * 100.0) +
               Lang::tr("% of its time budget");
    if (helpers > 0)
        tip << Lang::tr("\nMC = multi-core: ") << (helpers + 1) << Lang::tr(" threads (audio thread + ")
            << helpers << Lang::tr(" helpers). Channels that do not depend on each other run in parallel.");
    cpuMeter.setTooltip(tip);
}
