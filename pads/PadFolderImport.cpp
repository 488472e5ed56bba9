/*
 * Runs the two slow halves of an import, listing folders and decoding samples, on one shared
 * background task. Each half writes its result into a shared object on the task's thread, and the
 * closing callback reads it once the work has ended. Pads change only in the closing callback of
 * start, through applySamples.
 */
#include "pads/PadFolderImport.h"

#include "pads/PadKitLoad.h"
#include "pads/SamplePads.h"

#include <memory>

PadFolderImport::PadFolderImport(SamplePads& model) : pads(model) {}

PadFolderImport::Listing PadFolderImport::listFolders(const SamplePads& pads,
                                                      const juce::Array<juce::File>& folders,
                                                      const std::function<bool(float)>& step)
{
    const auto accept = [&pads](const juce::File& f) { return pads.canLoadFile(f.getFullPathName()); };
    // A walk cannot tell how far it is: the first walk shows nothing done, the second half.
    const auto going = [&step](float fraction)
    { return [&step, fraction] { return step == nullptr || step(fraction); }; };
    Listing listing;
    listing.flat = PadImport::collectFiles(folders, false, accept, going(0.0f));
    // A stopped walk returns an empty list, which looks the same as folders without samples, so
    // step is asked again before the deep walk begins.
    if (!going(0.5f)())
        return {};
    listing.deep = PadImport::collectFiles(folders, true, accept, going(0.5f));
    // A stop seen here drops the flat list as well: the caller gets both lists or neither.
    if (!going(1.0f)())
        return {};
    return listing;
}

bool PadFolderImport::list(const juce::Array<juce::File>& folders, Listed listed)
{
    // The pads a listing is offered against would be replaced by a kit still loading.
    if (pads.kitLoad().isBusy())
        return false;
    // Held by both closures, so it lives until the last of them is gone. The model is captured by
    // reference and has to outlive the task.
    auto listing = std::make_shared<Listing>();
    auto& model = pads;
    return task.start(
        [&model, folders, listing](BackgroundTask::Control& control)
        {
            *listing =
                listFolders(model, folders, [&control](float fraction) { return control.step(fraction); });
            return !control.shouldStop();
        },
        [listing, listed = std::move(listed)](bool finished, bool cancelled)
        {
            // Work that did not finish is told as cancelled too, so an empty listing without that
            // flag means that no file was found.
            if (listed)
                listed(finished && !cancelled ? *listing : Listing{}, cancelled || !finished);
        });
}

bool PadFolderImport::start(const juce::Array<juce::File>& files, const std::vector<PadImport::Slot>& slots,
                            Done done)
{
    if (pads.kitLoad().isBusy())
        return false;
    auto read = std::make_shared<SamplePads::SamplesRead>();
    auto& model = pads;
    return task.start(
        [&model, placements = PadImport::placements(files, slots), read](BackgroundTask::Control& control)
        {
            *read =
                model.readSamples(placements, [&control](float fraction) { return control.step(fraction); });
            return !read->stopped;
        },
        [&model, read, done = std::move(done)](bool finished, bool cancelled)
        {
            // Any one of the three signs of a stop keeps applySamples from running, so a partly
            // read set does not reach the pads.
            const bool stopped = cancelled || !finished || read->stopped;
            const int loaded = stopped ? 0 : model.applySamples(*read);
            if (done)
                done(loaded, stopped);
        });
}
