// The audio glitch log: written after a glitch (at most once a second, by the log's own thread), from the
// Setup menu and, when a glitch is still waiting for its second, as the window goes.

#include "setup/SetupController.h"

#include "app/AppPaths.h"
#include "engine/AudioEngine.h"
#include "setup/AudioDiagnostics.h"

juce::File SetupController::audioDiagnosticsFile()
{
    return AppPaths::get().editionDataFolder.getChildFile("AudioDiagnostics.txt");
}

void SetupController::writeAudioDiagnostics()
{
    const auto records = engine.recentBlockStats();
    diagnosticsRecordsSeen = records.empty() ? diagnosticsRecordsSeen : records.back().sequence;
    diagnosticsResetsSeen = engine.nanResetCount();

    AudioDiagnostics::Figures f;
    if (auto* device = deviceManager.getCurrentAudioDevice())
    {
        f.deviceOpen = true;
        f.deviceName = device->getName();
        f.sampleRate = device->getCurrentSampleRate();
        f.bufferSize = device->getCurrentBufferSizeSamples();
    }
    f.helpers = engine.getWorkerCount();
    const auto& switches = engine.effectSwitches();
    f.processing64 = switches.processing64.load();
    f.liveMode = switches.liveMode.load();
    f.pdc = switches.pdcEnabled.load();
    // Instruments are fed on the audio thread at every block, so none waits behind a safety buffer.
    f.safetyBufferMs = 0.0;
    f.instrumentBlocksNotReady = 0;
    f.poolDescription = engine.describePool();
    const auto load = engine.loadFigures();
    f.overruns = load.overruns;
    f.skippedBlocks = load.skippedLockBlocks;
    f.worstBlockLoad = load.peakLoad;
    f.nanResets = engine.nanResetCount();
    f.plugins = &plugins;
    diagnosticsLog.handOver(AudioDiagnostics::buildReport(f, records), audioDiagnosticsFile());
}

void SetupController::checkAudioDiagnostics()
{
    const auto records = engine.recentBlockStats();
    const int newest = records.empty() ? diagnosticsRecordsSeen : records.back().sequence;
    auto& writer = diagnosticsLog;
    if (newest != diagnosticsRecordsSeen || engine.nanResetCount() != diagnosticsResetsSeen)
        writer.markDue();
    // A burst of glitches is one report a second; the report is built when it goes, so it holds them all.
    if (writer.ready())
        writeAudioDiagnostics();
}
