#pragma once

#include "engine/HardwareSetup.h"

#include <array>
#include <map>
#include <vector>

/** How a channel's hardware routing and the custom port names move when the channel numbering of the
    hardware set-up changes: every hardware id is taken to the same device and channel in the new
    numbering; what the new set-up no longer has is "gone".

    Thread: message.
*/
namespace HardwareRemap
{
static constexpr int numExtraOutputs = 7;
static constexpr int numSends = 4;
static constexpr int numExtraInputs = 15;
/** The send pickers' "- None -". */
static constexpr int noSendId = 1;

/** The hardware-facing part of one channel's routing. */
struct Routing
{
    int inputId = 0;
    int outputId = 0;
    std::array<int, numExtraOutputs> extraOutputs{};
    std::array<int, numSends> sends{};
    std::array<int, numExtraInputs> extraInputs{};

    bool operator==(const Routing&) const = default;
};

/** A main input id in the new numbering (17, none, when gone; a broken pair keeps its left channel). */
int inputId(const HardwareSetup& from, const HardwareSetup& to, int id);
/** An extra input slot (0 empty, also when gone). */
int extraInputId(const HardwareSetup& from, const HardwareSetup& to, int id);
/** A main output id in the new numbering (26, no destination, when gone). */
int outputId(const HardwareSetup& from, const HardwareSetup& to, int id);
/** An extra output slot (0 empty, also when gone). */
int extraOutputId(const HardwareSetup& from, const HardwareSetup& to, int id);
/** A send target: output pairs move, a pair that no longer lies on one odd-even pair is gone (1). */
int sendId(const HardwareSetup& from, const HardwareSetup& to, int id);

Routing routing(const HardwareSetup& from, const HardwareSetup& to, const Routing& r);

/** The custom port names by key ("im:3") in the new numbering; bus, group and other names as they are;
    names of ports that are gone are left out. */
std::map<juce::String, juce::String> portNames(const HardwareSetup& from, const HardwareSetup& to,
                                               const std::map<juce::String, juce::String>& names);

/** True when the id names a hardware channel (input, output or send to an output pair). */
bool isHardwareInput(int id);
bool isHardwareOutput(int id);
bool isHardwareSend(int id);

/** The routing and port names that a change of set-up dropped because their device went missing,
    kept in the numbering of the set-up they were made for, so that they come back when the device is
    there again. One record per set-up change that dropped something; the newest is tried first.
*/
class Park
{
public:
    /** Remembers what of `before` (in `from`'s numbering) is gone in `to` because a device of `from`
        is not in `to`; keyed by the channel key. Names and routes that are not gone are not kept. */
    void keep(const HardwareSetup& from, const HardwareSetup& to,
              const std::map<juce::String, Routing>& before,
              const std::map<juce::String, juce::String>& names);

    /** Gives back, in `now`'s numbering, the parked routes whose device is present in `now`, for the
        slots of `current` that are empty or none: the new routing of each channel that gets any. Parked
        routes that came back are forgotten. */
    std::map<juce::String, Routing> restoreRoutes(const HardwareSetup& now,
                                                  const std::map<juce::String, Routing>& current);
    /** Adds to `names` the parked port names whose device is present in `now` and whose port has no
        name now; true when any was added. Names that came back are forgotten. */
    bool restoreNames(const HardwareSetup& now, std::map<juce::String, juce::String>& names);

    bool empty() const noexcept { return records.empty(); }
    void clear() noexcept { records.clear(); }

private:
    struct Record
    {
        HardwareSetup setup;
        std::map<juce::String, Routing> routes;
        std::map<juce::String, juce::String> names;
    };
    std::vector<Record> records;
};
} // namespace HardwareRemap
