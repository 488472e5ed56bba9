// The tests' own VST3 plug-in: output = gain x input + key mix x side-chain key, both delayed by a fixed
// latency. What its bundle is called decides how it behaves when it is loaded (see CMakeLists.txt).
#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// Loading the library first runs a function that looks up the library's own file name and may
// abort, sleep or compute before a processor exists. After that the factory makes a processor
// whose two parameters drive the audio loop, the editor's slider and the saved state. This one
// constant is the latency reported to the host, the length of the delay lines and the point where
// their index wraps, so the reported and the real delay cannot drift apart.
constexpr int latency = 480;

juce::String ownFileName()
{
    // Looking up an address inside this function finds the module that holds it, not the host
    // program. If the lookup fails the name is empty, matches no behaviour, and the plug-in loads
    // normally.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownFileName), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return juce::File(info.dli_fname).getFileName();
}

/** Computes without a pause for longer than the silence the scanner allows in the tests. */
void computeForLongerThanTheSilenceAllowed()
{
    // The limit is elapsed time, not processor time, so a starved thread also stops after six
    // seconds, having done far less work.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    // Volatile, so the compiler has to keep the otherwise useless sums.
    volatile double sink = 0.0;
    while (std::chrono::steady_clock::now() < end)
        for (int i = 0; i < 10000; ++i)
            sink = sink + std::sqrt((double) i);
}

/** Computes as long, but the way a scan does on a machine loaded far beyond its processors: it shares
    one processor with a busy process of its own at the lowest priority, so it is always ready to run
    and gets about a seventieth of that processor. */
void computeStarved()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    int cpu = 0;
    // Takes the first processor this thread may use; processor 0 may lie outside the allowed set.
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed))
        ++cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) // this thread alone
        return;
    const pid_t self = getpid();
    // Forked after the pinning and before the priority is lowered: the rival must share the
    // processor but keep the normal priority, or the two would split the time evenly.
    const pid_t rival = fork(); // the child inherits this thread's one processor
    if (rival == 0)
    {
        // Only calls a forked copy of a threaded process may make; it ends with the thread that made it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended between the fork and the prctl call, no death signal would come any
        // more. The changed parent id reveals that, and the rival leaves instead of spinning for
        // ever.
        if (getppid() != self)
            _exit(0);
        volatile unsigned long spin = 0;
        for (;;)
            spin = spin + 1;
    }
    // Linux keeps the nice value per thread, so the thread's id is used and the host's other
    // threads keep theirs. Against a rival at nice 0, nice 19 weighs 15 to 1024, which gives
    // 15/1039, or about 1/69 of the processor.
    const auto thread = (id_t) syscall(SYS_gettid);
    const int priority = getpriority(PRIO_PROCESS, thread);
    setpriority(PRIO_PROCESS, thread, 19);
    computeForLongerThanTheSilenceAllowed();
    // A failed fork gives -1, and kill with -1 would signal every process this user may signal. In
    // that case the computing has simply run without a rival.
    if (rival > 0)
    {
        kill(rival, SIGKILL);
        // Collects the killed child, so it does not stay behind as a zombie in the host.
        waitpid(rival, nullptr, 0);
    }
    setpriority(PRIO_PROCESS, thread, priority); // refused without the right to raise it: harmless
    sched_setaffinity(0, sizeof allowed, &allowed);
}

/** Runs when the plug-in's file is loaded, before the host sees anything of it. */
__attribute__((constructor)) void behaveAsNamed()
{
    // The words are looked for with case and one after another, so a name holding two of them gets
    // both behaviours in this order. "TessaroTestGain.so" holds none and loads at once.
    const auto name = ownFileName();
    if (name.contains("Crash"))
        std::abort();
    if (name.contains("Hang"))
        std::this_thread::sleep_for(std::chrono::minutes(10));
    if (name.contains("Busy"))
        computeForLongerThanTheSilenceAllowed();
    if (name.contains("Starved"))
        computeStarved();
}

class TestGainProcessor;

class TestGainEditor : public juce::AudioProcessorEditor
{
public:
    TestGainEditor(juce::AudioProcessor& p, juce::RangedAudioParameter& gain)
        : juce::AudioProcessorEditor(p), attachment(gain, slider)
    {
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 80, 24);
        addAndMakeVisible(slider);
        // Comes last because setting the size calls resized(), which places the slider.
        setSize(420, 260);
    }

    void paint(juce::Graphics& g) override
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2a4d69), 0.0f, 0.0f, juce::Colour(0xff4b86b4),
                                               0.0f, (float) getHeight(), false));
        g.fillAll();
        g.setColour(juce::Colours::white);
        g.setFont(24.0f);
        g.drawText("Tessaro Test Gain", getLocalBounds().removeFromTop(90), juce::Justification::centred);
        g.setFont(15.0f);
        g.drawText("Gain", 20, 120, 60, 30, juce::Justification::centredLeft);
    }

    // At the initial width of 420 the slider is 320 wide, from x 80 to 400, on the same row as the
    // painted label.
    void resized() override { slider.setBounds(80, 120, getWidth() - 100, 30); }

private:
    // Declared before the attachment, which refers to it and so must be destroyed first.
    juce::Slider slider;
    juce::SliderParameterAttachment attachment;
};

class TestGainProcessor : public juce::AudioProcessor
{
public:
    TestGainProcessor()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput("Output", juce::AudioChannelSet::stereo(), true)
                                   .withInput("Key", juce::AudioChannelSet::stereo(), false))
    {
        // addParameter hands ownership to the processor base class; the member pointers only
        // observe and must not be deleted.
        addParameter(gain = new juce::AudioParameterFloat(juce::ParameterID("gain", 1), "Gain",
                                                          juce::NormalisableRange<float>(0.0f, 2.0f), 1.0f));
        addParameter(keyMix =
                         new juce::AudioParameterFloat(juce::ParameterID("keymix", 1), "Key Mix",
                                                       juce::NormalisableRange<float>(0.0f, 1.0f), 0.0f));
        setLatencySamples(latency);
    }

    const juce::String getName() const override { return "TessaroTestGain"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new TestGainEditor(*this, *gain); }

    // The main input and output must match, as the audio loop works in place. Mono to mono with a
    // stereo key passes; mono to stereo does not.
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override
    {
        const auto main = layouts.getMainOutputChannelSet();
        if (main != juce::AudioChannelSet::mono() && main != juce::AudioChannelSet::stereo())
            return false;
        if (layouts.getMainInputChannelSet() != main)
            return false;
        const auto key = layouts.getChannelSet(true, 1);
        return key.isDisabled() || key == juce::AudioChannelSet::stereo();
    }

    void prepareToPlay(double, int) override
    {
        // Refills the lines with silence at their fixed length. Neither argument is used, which is
        // why reset() can pass zeros.
        for (auto& d : delay)
            d.assign(latency, 0.0f);
        write = 0;
    }
    void releaseResources() override {}
    void reset() override { prepareToPlay(0.0, 0); }

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // The main input and output share these channels of the buffer, so what is written here is
        // the output.
        auto main = getBusBuffer(buffer, true, 0);
        const bool keyed = getBusCount(true) > 1 && getBus(true, 1)->isEnabled();
        const float g = gain->get(), k = keyMix->get();
        const int channels = juce::jmin(main.getNumChannels(), 2);
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const int at = write;
            for (int c = 0; c < channels; ++c)
            {
                // With gain 0.5, key mix 1, input 0.8 and key 0.2, the value stored is 0.4 + 0.2 =
                // 0.6.
                float in = g * main.getSample(c, n);
                if (keyed)
                {
                    auto key = getBusBuffer(buffer, true, 1);
                    in += k * key.getSample(juce::jmin(c, key.getNumChannels() - 1), n);
                }
                // The old value must be read before the slot is overwritten. A sample stored in
                // slot 0 comes out when the index returns there 480 samples later.
                const float out = delay[(size_t) c][(size_t) at];
                delay[(size_t) c][(size_t) at] = in;
                main.setSample(c, n, out);
            }
            // Moves once per sample, after both channels have used the slot. Wrapping per sample
            // lets a block be longer than the delay line.
            write = (write + 1) % latency;
        }
    }

    void getStateInformation(juce::MemoryBlock& data) override
    {
        // False replaces the block's old content instead of appending to it. The tag, gain and key
        // mix must be read back in this order.
        juce::MemoryOutputStream out(data, false);
        out.writeString("tessaro-test-gain");
        out.writeFloat(gain->get());
        out.writeFloat(keyMix->get());
    }

    void setStateInformation(const void* data, int size) override
    {
        juce::MemoryInputStream in(data, (size_t) size, false);
        // State with another tag leaves both parameters as they are.
        if (in.readString() != "tessaro-test-gain")
            return;
        *gain = in.readFloat();
        *keyMix = in.readFloat();
    }

private:
    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* keyMix = nullptr;
    std::vector<float> delay[2]{std::vector<float>(latency), std::vector<float>(latency)};
    int write = 0;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestGainProcessor();
}
