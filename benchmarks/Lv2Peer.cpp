/*
 * Loads an installed LV2 plug-in by URI and runs it in place on stereo blocks, timing only the
 * plug-in's own work. `create` looks the plug-in up in one shared lilv world, sorts its ports by
 * kind, gives each port of each instance its own memory, and activates the instances. From then on
 * that memory is the only channel to the plug-in: `setControl` writes into it, and `run` copies
 * audio in, resets the atom headers, runs and copies audio out. The plug-in keeps raw pointers
 * into `Impl`, so neither that object nor its buffers may move or be resized once connected.
 */
#include "Lv2Peer.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

namespace
{
/** The process-wide lilv world and URID table; plug-ins are discovered once. */
struct World
{
    LilvWorld* world = nullptr;
    std::map<std::string, LV2_URID> ids;
    // Slot 0 is taken from the start because LV2 reserves URID 0 as "no id"; the first URI mapped
    // therefore gets 1.
    std::vector<std::string> names{""};
    std::mutex lock;

    World()
    {
        world = lilv_world_new();
        lilv_world_load_all(world);
    }

    static World& get()
    {
        // Built on the first call, which pays for scanning the installed bundles; later calls
        // return the same object.
        static World w;
        return w;
    }

    LV2_URID map(const char* uri)
    {
        std::lock_guard<std::mutex> l(lock);
        // The next free index serves as the new id, so `names[id]` is always the URI of that id. A
        // URI seen before is not inserted again and keeps its first id.
        auto [it, added] = ids.emplace(uri, (LV2_URID) names.size());
        if (added)
            names.emplace_back(uri);
        return it->second;
    }

    const char* unmap(LV2_URID id)
    {
        std::lock_guard<std::mutex> l(lock);
        return id < names.size() ? names[id].c_str() : nullptr;
    }
};

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri)
{
    return World::get().map(uri);
}

const char* unmapUri(LV2_URID_Unmap_Handle, LV2_URID id)
{
    return World::get().unmap(id);
}

enum class PortKind
{
    audioIn,
    audioOut,
    controlIn,
    controlOut,
    atomIn,
    atomOut,
    other
};

struct Port
{
    PortKind kind = PortKind::other;
    std::string symbol;
    // Starts as the port's default and becomes the first content of its control slot; `setControl`
    // changes the slot, not this.
    float value = 0.0f;
    /** The declared range; NaN where the plug-in declares none. */
    float minimum = std::numeric_limits<float>::quiet_NaN();
    float maximum = std::numeric_limits<float>::quiet_NaN();
};

// Bytes per atom port. It is a multiple of 8, so it divides evenly into the uint64_t elements that
// give the alignment atoms need.
constexpr size_t atomCapacity = 8192;
} // namespace

struct Lv2Peer::Impl
{
    const LilvPlugin* plugin = nullptr;
    std::string displayName;
    std::string clamped;
    std::vector<LilvInstance*> instances;
    std::vector<Port> ports;
    std::vector<int> audioIns, audioOuts;
    // One set of buffers per instance: the first two audio inputs and outputs carry the signal.
    std::vector<std::vector<std::vector<float>>> audio;    // [instance][port] samples
    std::vector<std::vector<float>> controls;              // [instance][port]
    std::vector<std::vector<std::vector<uint64_t>>> atoms; // [instance][port] 8-byte aligned
    int maxBlock = 0;

    // The handles are null because both callbacks ignore them and go to the shared `World`.
    LV2_URID_Map mapFeature{nullptr, mapUri};
    LV2_URID_Unmap unmapFeature{nullptr, unmapUri};
    int32_t blockLength = 0;
    float rateValue = 0.0f;
    int32_t sequenceSize = (int32_t) atomCapacity;
    std::vector<LV2_Options_Option> options;
    // These features point at members of this same object, so an `Impl` must stay where it was
    // built; the owning unique_ptr is what gets moved.
    LV2_Feature mapF{LV2_URID__map, &mapFeature};
    LV2_Feature unmapF{LV2_URID__unmap, &unmapFeature};
    // Its data is filled in by `create` once the options array has its final storage.
    LV2_Feature optionsF{LV2_OPTIONS__options, nullptr};
    LV2_Feature boundedF{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    LV2_Feature powerOf2F{LV2_BUF_SIZE__powerOf2BlockLength, nullptr};
    // The list ends with a null pointer, as LV2 requires.
    const LV2_Feature* features[6] = {&mapF, &unmapF, &optionsF, &boundedF, &powerOf2F, nullptr};

    ~Impl()
    {
        // Every instance stored here has also been activated, even when the second of a pair fails
        // to instantiate, so deactivating each one is correct. The port buffers are members and
        // outlive this loop.
        for (auto* i : instances)
        {
            lilv_instance_deactivate(i);
            lilv_instance_free(i);
        }
    }

    // Needed before every run, because a plug-in overwrites an output's size with what it wrote.
    // An input gets the size of a bare sequence body, meaning no events; an output gets the room
    // after the atom header, 8192 - 8 = 8184 bytes.
    void resetAtoms(size_t instance)
    {
        auto& w = World::get();
        for (size_t p = 0; p < ports.size(); ++p)
        {
            // Other kinds have no atom storage, so their vectors are empty and must not be written
            // through.
            if (ports[p].kind != PortKind::atomIn && ports[p].kind != PortKind::atomOut)
                continue;
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(atoms[instance][p].data());
            seq->atom.type = w.map(LV2_ATOM__Sequence);
            seq->atom.size = ports[p].kind == PortKind::atomIn ? (uint32_t) sizeof(LV2_Atom_Sequence_Body)
                                                               : (uint32_t) (atomCapacity - sizeof(LV2_Atom));
            seq->body.unit = 0;
            seq->body.pad = 0;
        }
    }
};

Lv2Peer::Lv2Peer(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
Lv2Peer::~Lv2Peer() = default;

std::unique_ptr<Lv2Peer> Lv2Peer::create(const std::string& uri, double sampleRate, int maxBlock,
                                         std::string& error)
{
    auto& w = World::get();
    LilvNode* uriNode = lilv_new_uri(w.world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.world), uriNode);
    // The node served only for the lookup; the plug-in found belongs to the world and remains
    // valid.
    lilv_node_free(uriNode);
    if (plugin == nullptr)
    {
        error = "not installed: " + uri;
        return {};
    }

    auto impl = std::make_unique<Impl>();
    impl->plugin = plugin;
    impl->maxBlock = maxBlock;
    LilvNode* nameNode = lilv_plugin_get_name(plugin);
    impl->displayName = nameNode != nullptr ? lilv_node_as_string(nameNode) : uri;
    lilv_node_free(nameNode);

    LilvNode* audioClass = lilv_new_uri(w.world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri(w.world, LV2_CORE__ControlPort);
    LilvNode* inputClass = lilv_new_uri(w.world, LV2_CORE__InputPort);
    LilvNode* atomClass = lilv_new_uri(w.world, LV2_ATOM__AtomPort);
    const uint32_t numPorts = lilv_plugin_get_num_ports(plugin);
    std::vector<float> mins(numPorts), maxs(numPorts), defaults(numPorts);
    lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defaults.data());
    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        Port info;
        // The symbol node belongs to the port and is not freed here, unlike the name and class
        // nodes.
        info.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        const bool in = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass))
            info.kind = in ? PortKind::audioIn : PortKind::audioOut;
        else if (lilv_port_is_a(plugin, port, controlClass))
            info.kind = in ? PortKind::controlIn : PortKind::controlOut;
        else if (lilv_port_is_a(plugin, port, atomClass))
            info.kind = in ? PortKind::atomIn : PortKind::atomOut;
        // lilv reports a missing value as NaN. The default wins, then the minimum, then 0: with no
        // default and a minimum of 0.5 the port starts at 0.5.
        info.value = std::isnan(defaults[p]) ? (std::isnan(mins[p]) ? 0.0f : mins[p]) : defaults[p];
        info.minimum = mins[p];
        info.maximum = maxs[p];
        if (info.kind == PortKind::audioIn)
            impl->audioIns.push_back((int) p);
        if (info.kind == PortKind::audioOut)
            impl->audioOuts.push_back((int) p);
        impl->ports.push_back(info);
    }
    lilv_node_free(audioClass);
    lilv_node_free(controlClass);
    lilv_node_free(inputClass);
    lilv_node_free(atomClass);

    if (impl->audioIns.empty() || impl->audioOuts.empty())
    {
        error = "no audio path: " + uri;
        return {};
    }

    // Minimum, nominal and maximum length all point to this one value, so the plug-in is told that
    // every block has `maxBlock` samples.
    impl->blockLength = maxBlock;
    impl->rateValue = (float) sampleRate;
    const LV2_URID intType = w.map(LV2_ATOM__Int), floatType = w.map(LV2_ATOM__Float);
    impl->options = {
        {LV2_OPTIONS_INSTANCE, 0, w.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType,
         &impl->blockLength},
        {LV2_OPTIONS_INSTANCE, 0, w.map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType,
         &impl->blockLength},
        {LV2_OPTIONS_INSTANCE, 0, w.map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intType,
         &impl->blockLength},
        {LV2_OPTIONS_INSTANCE, 0, w.map(LV2_BUF_SIZE__sequenceSize), sizeof(int32_t), intType,
         &impl->sequenceSize},
        {LV2_OPTIONS_INSTANCE, 0, w.map("http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof(float),
         floatType, &impl->rateValue},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    // Must follow the assignment above and precede instantiation, when the plug-in reads the
    // options. The all-zero last entry ends the array.
    impl->optionsF.data = impl->options.data();

    // A mono plug-in runs as a pair, one per channel.
    const size_t count = impl->audioIns.size() >= 2 && impl->audioOuts.size() >= 2 ? 1 : 2;
    // One instance needs two inputs and two outputs. With two inputs and one output, say, there
    // are two instances, each fed through its first input while the second stays at its zeros.
    for (size_t n = 0; n < count; ++n)
    {
        LilvInstance* instance = lilv_plugin_instantiate(plugin, sampleRate, impl->features);
        if (instance == nullptr)
        {
            error = "does not instantiate: " + uri;
            return {};
        }
        impl->instances.push_back(instance);
        // Adding the second instance may reallocate these outer vectors, but that moves the inner
        // ones without moving their samples, so the first instance's connected pointers hold.
        impl->audio.emplace_back(numPorts);
        impl->controls.emplace_back(numPorts, 0.0f);
        impl->atoms.emplace_back(numPorts);
        for (uint32_t p = 0; p < numPorts; ++p)
        {
            auto& port = impl->ports[p];
            void* where = nullptr;
            switch (port.kind)
            {
                case PortKind::audioIn:
                case PortKind::audioOut:
                case PortKind::other: // CV and the like: a scratch buffer
                    impl->audio[n][p].assign((size_t) maxBlock, 0.0f);
                    where = impl->audio[n][p].data();
                    break;
                case PortKind::controlIn:
                case PortKind::controlOut:
                    impl->controls[n][p] = port.value;
                    where = &impl->controls[n][p];
                    break;
                case PortKind::atomIn:
                case PortKind::atomOut:
                    // 8192 / 8 = 1024 elements.
                    impl->atoms[n][p].assign(atomCapacity / sizeof(uint64_t), 0);
                    where = impl->atoms[n][p].data();
                    break;
            }
            lilv_instance_connect_port(instance, p, where);
        }
        // Headers must be valid before the plug-in can see them, and all ports are connected
        // before activation.
        impl->resetAtoms(n);
        lilv_instance_activate(instance);
    }
    return std::unique_ptr<Lv2Peer>(new Lv2Peer(std::move(impl)));
}

bool Lv2Peer::setControl(const std::string& symbol, float value)
{
    for (size_t p = 0; p < impl->ports.size(); ++p)
        if (impl->ports[p].kind == PortKind::controlIn && impl->ports[p].symbol == symbol)
        {
            const auto& port = impl->ports[p];
            float set = value;
            if (!std::isnan(port.minimum))
                set = std::max(set, port.minimum);
            if (!std::isnan(port.maximum))
                set = std::min(set, port.maximum);
            // With a range of 0 to 10, a value of 12 is set as 10 and recorded as
            // "12.000000->10.000000" after the symbol. Entries accumulate, so a repeated call adds
            // another.
            if (set != value)
                impl->clamped += (impl->clamped.empty() ? "" : ", ") + symbol + " " + std::to_string(value) +
                                 "->" + std::to_string(set);
            // These are the connected slots themselves, so the new value takes effect at the next
            // run.
            for (auto& c : impl->controls)
                c[p] = set;
            return true;
        }
    return false;
}

const std::string& Lv2Peer::clampedControls() const noexcept
{
    return impl->clamped;
}

// `numSamples` must not exceed the `maxBlock` given to `create`, since the port buffers hold just
// that many samples.
double Lv2Peer::run(float* left, float* right, int numSamples)
{
    using Clock = std::chrono::steady_clock;
    float* channels[2] = {left, right};
    const size_t bytes = sizeof(float) * (size_t) numSamples;
    if (impl->instances.size() == 1)
    {
        std::memcpy(impl->audio[0][(size_t) impl->audioIns[0]].data(), left, bytes);
        std::memcpy(impl->audio[0][(size_t) impl->audioIns[1]].data(), right, bytes);
        // Kept before the clock starts, as it takes the URID lock and writes headers.
        impl->resetAtoms(0);
        const auto start = Clock::now();
        lilv_instance_run(impl->instances[0], (uint32_t) numSamples);
        const auto end = Clock::now();
        std::memcpy(left, impl->audio[0][(size_t) impl->audioOuts[0]].data(), bytes);
        std::memcpy(right, impl->audio[0][(size_t) impl->audioOuts[1]].data(), bytes);
        return std::chrono::duration<double, std::nano>(end - start).count();
    }
    // The pair runs one after the other and the times add up: 400 ns for left and 410 ns for right
    // return 810.
    double ns = 0.0;
    for (size_t n = 0; n < 2; ++n)
    {
        std::memcpy(impl->audio[n][(size_t) impl->audioIns[0]].data(), channels[n], bytes);
        impl->resetAtoms(n);
        const auto start = Clock::now();
        lilv_instance_run(impl->instances[n], (uint32_t) numSamples);
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        std::memcpy(channels[n], impl->audio[n][(size_t) impl->audioOuts[0]].data(), bytes);
    }
    return ns;
}

const std::string& Lv2Peer::name() const noexcept
{
    return impl->displayName;
}

std::vector<std::string> Lv2Peer::controlSymbols() const
{
    // In port order; each symbol listed is one that `setControl` accepts.
    std::vector<std::string> out;
    for (const auto& p : impl->ports)
        if (p.kind == PortKind::controlIn)
            out.push_back(p.symbol);
    return out;
}
