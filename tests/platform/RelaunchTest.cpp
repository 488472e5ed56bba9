#include "platform/Relaunch.h"

#include "support/ChildProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// The helper waits for the watched process to end and only then starts the program, with its
// arguments as they are (no shell: blanks, quotes and "$" reach the program unchanged).
TEST(Relaunch, StartsTheProgramOnlyAfterTheProcessEnded)
{
    TempFolder temp;
    const auto report = temp.file("report.txt");
    const auto script = temp.file("start again.sh");
    script.replaceWithText("#!/bin/sh\n"
                           // A process that has ended but is not yet collected (a zombie) counts as gone,
                           // and so does one collected between looking and reading.
                           "if grep -qs ') [^Z] ' /proc/$1/stat; then state=alive; else state=gone; fi\n"
                           "printf '%s|%s' \"$state\" \"$2\" > \"$3.tmp\" && mv \"$3.tmp\" \"$3\"\n",
                           false, false, "\n");
    ASSERT_EQ(::chmod(script.getFullPathName().toRawUTF8(), 0755), 0);

    ChildProgram watched;
    ASSERT_TRUE(watched.start({"sleep", "600"}));
    const auto pid = juce::String(watched.processId());
    const juce::String tricky = "it's \"$HOME\" & more";
    ASSERT_TRUE(Relaunch::afterExit(watched.processId(), script, {pid, tricky, report.getFullPathName()}));

    EXPECT_FALSE(report.exists()) << "nothing starts while the process runs";
    watched.stop();

    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (!report.existsAsFile() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep(10);
    ASSERT_TRUE(report.existsAsFile()) << "the program was started after the process ended";
    EXPECT_EQ(report.loadFileAsString(), "gone|" + tricky);
}

TEST(Relaunch, AProgramThatIsNotThereIsReported)
{
    EXPECT_FALSE(Relaunch::afterExit(::getpid(), juce::File("/nonexistent/program")));
    EXPECT_FALSE(Relaunch::afterExit(0, juce::File("/bin/true")));
}
