#pragma once

#include <memory>
#include <string>
#include <vector>

/** A peer effect for the benchmarks: an LV2 plug-in that Debian ships, loaded through lilv and run on
    stereo blocks beside our own effect.

    The host gives the plug-in the features such plug-ins commonly require (URID map and unmap, options
    with the block length and the rate, bounded block length), connects every port (control inputs at
    their defaults, control outputs, empty atom sequences, scratch CV and spare audio buffers), and runs
    a mono plug-in as a pair of instances. Benchmark code only; nothing of the system links it.
*/
class Lv2Peer
{
public:
    /** The plug-in of the URI at the rate, able to run blocks up to maxBlock; null with the reason in
        error when it is not installed or does not instantiate. */
    static std::unique_ptr<Lv2Peer> create(const std::string& uri, double sampleRate, int maxBlock,
                                           std::string& error);
    ~Lv2Peer();

    /** Sets the control input of the symbol (on both instances of a mono pair), kept within the range
        the plug-in declares for it; false when there is none. A value that had to be brought into the
        range is named in `clampedControls`. */
    bool setControl(const std::string& symbol, float value);
    /** The settings that lay outside their port's range, as "symbol value->set value", or empty. */
    const std::string& clampedControls() const noexcept;

    /** Processes the stereo block in place and returns the nanoseconds spent in the plug-in's own run
        calls: the host's copies into and out of the port buffers and its reset of the atom ports are
        not the plug-in's work and are left out. */
    double run(float* left, float* right, int numSamples);

    /** The plug-in's display name. */
    const std::string& name() const noexcept;
    /** The symbols of its control inputs, for choosing settings. */
    std::vector<std::string> controlSymbols() const;

    Lv2Peer(const Lv2Peer&) = delete;
    Lv2Peer& operator=(const Lv2Peer&) = delete;

private:
    struct Impl;
    explicit Lv2Peer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};
