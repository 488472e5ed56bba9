#pragma once

#include "support/ChildProgram.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

/** A sound server of the test's own: PulseAudio on a private socket with one null sink, no hardware.

    While it lives, the test process's environment points every sound-server client (ours and the
    players it starts) at it; the old environment comes back when it is destroyed.
*/
class PulseTestServer
{
public:
    /** True when the server and its players are installed (the tests need them, as the build needs
        its compiler). */
    static bool installed()
    {
        return findProgram("pulseaudio").existsAsFile() && findProgram("paplay").existsAsFile() &&
               findProgram("pactl").existsAsFile();
    }

    PulseTestServer()
    {
        // Made atomically: tests run in parallel processes, and two servers must never share a folder.
        auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                           .getChildFile("tessaro-pulse-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp(pattern.data()) != nullptr)
            folder = juce::File(pattern);
        runtime = folder.getChildFile("runtime");
        home = folder.getChildFile("home");
        runtime.createDirectory();
        home.createDirectory();
        ::chmod(runtime.getFullPathName().toRawUTF8(), 0700);

        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_SERVER"})
        {
            const char* old = std::getenv(name);
            savedEnvironment.push_back({name, old != nullptr, old != nullptr ? old : ""});
        }
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
        setenv("PULSE_RUNTIME_PATH", runtime.getFullPathName().toRawUTF8(), 1);
        setenv("PULSE_SERVER", ("unix:" + socket().getFullPathName()).toRawUTF8(), 1);
    }

    ~PulseTestServer()
    {
        players.clear();
        server.stop();
        for (const auto& saved : savedEnvironment)
        {
            if (saved.present)
                setenv(saved.name, saved.value.c_str(), 1);
            else
                unsetenv(saved.name);
        }
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    /** Starts the server and waits until it answers; false (with the reason in problem) otherwise. */
    bool start()
    {
        if (folder == juce::File())
        {
            problem = "no private temporary folder could be made";
            return false;
        }
        const auto script = folder.getChildFile("server.pa");
        script.replaceWithText("load-module module-null-sink sink_name=tessaro_test rate=48000 channels=2\n"
                               "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
                               socket().getFullPathName() +
                               "\n"
                               "set-default-sink tessaro_test\n");
        // Without --disallow-module-loading: tests load more sinks while the server runs.
        const auto environment = serverEnvironment();
        if (!server.start({findProgram("pulseaudio").getFullPathName(), "-n", "--daemonize=no",
                           "--exit-idle-time=-1", "--system=no", "--use-pid-file=no", "--disable-shm=yes",
                           "-F", script.getFullPathName()},
                          {}, &environment))
        {
            problem = "pulseaudio could not be started";
            return false;
        }
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (socket().exists())
            {
                // Asked by its socket: another server of the same test may be the one the environment names.
                ChildProgram info;
                if (info.start({findProgram("pactl").getFullPathName(),
                                "--server=unix:" + socket().getFullPathName(), "info"}) &&
                    info.waitForExit(2000) == 0)
                    return true;
            }
            juce::Thread::sleep(20);
        }
        problem = "pulseaudio did not answer on its socket";
        return false;
    }

    /** Ends the server, as a crash of the sound server would. */
    void stop() { server.stop(); }

    /** Plays a file through the server with the given player program; null when it did not start. */
    ChildProgram* play(const juce::File& file, const juce::File& player = findProgram("paplay"))
    {
        auto p = std::make_unique<ChildProgram>();
        if (!p->start({player.getFullPathName(), file.getFullPathName()}))
            return nullptr;
        players.push_back(std::move(p));
        return players.back().get();
    }

    /** A copy of the player under another executable name, so that it counts as another application.
        Its name must contain "play" for the player to play files. */
    juce::File playerCopy(const juce::String& name) const
    {
        const auto copy = folder.getChildFile(name);
        const auto original = findProgram("paplay").getLinkedTarget();
        if (!copy.existsAsFile() && original.copyFileTo(copy))
            copy.setExecutePermission(true);
        return copy;
    }

    /** Writes a stereo 16-bit WAV file of a sine of the given frequency and peak amplitude. */
    juce::File writeTone(const juce::String& name, double frequency, float amplitude, double seconds,
                         double rate = 48000.0) const
    {
        const auto file = folder.getChildFile(name);
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(file), rate, 2, 16, {}, 0));
        if (writer == nullptr)
            return {};
        const int frames = (int) (seconds * rate);
        juce::AudioBuffer<float> buffer(2, frames);
        for (int i = 0; i < frames; ++i)
        {
            const auto v =
                amplitude * (float) std::sin(2.0 * juce::MathConstants<double>::pi * frequency * i / rate);
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        writer->writeFromAudioSampleBuffer(buffer, 0, frames);
        return file;
    }

    juce::File socket() const { return runtime.getChildFile("native"); }

    juce::File folder, runtime, home;
    juce::String problem;

private:
    /** The test's environment without a display and with a session bus of its own that is not there. A
        server that finds a session bus claims its name on it and quits when another has it, and libdbus
        starts one bus for a whole display when none is named: every server of the tests that run at
        once on a virtual display would meet on it. */
    std::vector<std::string> serverEnvironment() const
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text(*entry);
            const auto name = text.substr(0, text.find('='));
            if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "DBUS_SESSION_BUS_ADDRESS")
                environment.push_back(text);
        }
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" +
                              folder.getChildFile("no-session-bus").getFullPathName().toStdString());
        return environment;
    }

    struct Saved
    {
        const char* name;
        bool present;
        std::string value;
    };

    ChildProgram server;
    std::vector<std::unique_ptr<ChildProgram>> players;
    std::vector<Saved> savedEnvironment;
};

#define TESSARO_REQUIRE_PULSE_SERVER(server)                                                                 \
    ASSERT_TRUE(PulseTestServer::installed()) << "pulseaudio, paplay or pactl is not installed";             \
    PulseTestServer server;                                                                                  \
    ASSERT_TRUE(server.start()) << server.problem.toStdString()
