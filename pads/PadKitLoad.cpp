#include "pads/PadKitLoad.h"

#include "pads/PadFolderImport.h"
#include "pads/SamplePads.h"

#include <memory>

PadKitLoad::PadKitLoad(SamplePads& model) : pads(model) {}

bool PadKitLoad::start(const juce::File& kitFile, Done done)
{
    // A running folder import places samples on pads it chose against the pads as they are now.
    if (task.isBusy() || pads.folderImport().isBusy())
        return false;
    // What the pads hold now decides which samples need decoding; the pads themselves are not read by
    // the task.
    auto read = std::make_shared<SamplePads::KitRead>();
    const auto kept = pads.keptSamplePaths();
    auto& model = pads;
    return task.start(
        [&model, kitFile, kept, read](BackgroundTask::Control& control)
        {
            *read =
                model.readKit(kitFile, kept, [&control](float fraction) { return control.step(fraction); });
            return true;
        },
        [&model, read, done = std::move(done)](bool finished, bool cancelled)
        {
            juce::String error;
            const bool stopped = cancelled || !finished || read->stopped;
            const bool loaded = !stopped && model.applyKit(*read, error);
            if (done)
                done(loaded, stopped, error);
        });
}
