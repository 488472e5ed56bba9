#include "HelpPeerProgram.h"
#include "lib/FakeHelpService.h"
#include "lib/TurnRelay.h"

#include "jamroom/client/FakeSignInServer.h"
#include "jamroom/lib/FakeService.h"
#include "support/ChildProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

namespace json = norvex::veyra::json;

/** The jam-room service of the test on 127.0.0.1 as two programs meet on it: a TLS WebSocket per program,
    the first connection the customer's and the second the helper's, the remote-help messages of each
    carried through the pairing service, and the helper's account allowed to give support. */
class TwoProgramService
{
public:
    TwoProgramService()
    {
        // Six digits, as the helper's code field takes them.
        pairing.code = "482913";
        pairing.iceServers = "[{\"urls\":[\"" + turn.url("turn", turn.port) + "\"],\"username\":\"" +
                             helptest::TurnRelay::user + "\",\"credential\":\"" +
                             helptest::TurnRelay::password + "\"}]";
        socket.onText = [this](size_t connection, const std::string& text)
        {
            if (json::Value::parse(text).get("type").asString("").rfind("help", 0) != 0 || connection > 1)
                return;
            (connection == 0 ? pairing.customer : pairing.helper).send(text);
        };
        pairing.customer.setHandler([this](const std::string& text) { socket.sendTo(0, text); });
        pairing.helper.setHandler([this](const std::string& text) { socket.sendTo(1, text); });
    }
    ~TwoProgramService()
    {
        pairing.customer.setHandler({});
        pairing.helper.setHandler({});
    }

    helptest::TurnRelay turn;
    FakeSignInServer signIn;
    veyratest::FakeService socket;
    helptest::FakeHelpService pairing;
};

/** One side's program, started from this test binary, with what it wrote. */
struct Side
{
    Side(const TempFolder& f, const juce::String& r) : folder(f), role(r) {}

    bool start(const TwoProgramService& service, const juce::String& code = {})
    {
        juce::StringArray args{
            juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName(),
            HelpPeerProgram::flag,
            role,
            folder.folder.getFullPathName(),
            service.socket.url(),
            service.signIn.origin()};
        if (code.isNotEmpty())
            args.add(code);
        return program.start(args, folder.file(role + ".out"));
    }
    juce::String record() const { return folder.file(role + ".log").loadFileAsString(); }
    /** Waits for a line of the record that starts with the text; the rest of that line. */
    std::optional<juce::String> waitLine(const juce::String& start, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            for (const auto& line : juce::StringArray::fromLines(record()))
                if (line.startsWith(start))
                    return line.substring(start.length());
            if (record().contains("failed: ") || program.hasEnded())
                break;
            juce::Thread::sleep(20);
        }
        return std::nullopt;
    }
    std::string report() const
    {
        return (role + ":\n" + record() + "\n" + role + " output (end):\n" +
                folder.file(role + ".out").loadFileAsString().getLastCharacters(3000))
            .toStdString();
    }

    const TempFolder& folder;
    const juce::String role;
    ChildProgram program;
};

} // namespace

TEST(RemoteHelpTwoPrograms, AHelperProgramSeesTheCustomerProgramsWindowAndItsClickReachesIt)
{
    TwoProgramService service;
    TempFolder folder;
    Side customer(folder, "customer"), helper(folder, "helper");

    // The customer's program connects first and asks for help; the helper types the code it was told.
    ASSERT_TRUE(customer.start(service));
    ASSERT_TRUE(service.socket.waitForConnections(1)) << customer.report();
    const auto code = customer.waitLine("code ", 60000);
    ASSERT_TRUE(code.has_value()) << customer.report();
    EXPECT_EQ(*code, juce::String(service.pairing.code));

    ASSERT_TRUE(helper.start(service, *code));
    ASSERT_TRUE(service.socket.waitForConnections(2)) << helper.report();
    service.socket.sendTo(1, R"({"type":"account","helper":true})");

    ASSERT_TRUE(helper.waitLine("sees the patch at ", 180000).has_value())
        << helper.report() << customer.report();
    ASSERT_TRUE(customer.waitLine("clicked ", 60000).has_value()) << customer.report() << helper.report();
    // Written just after the click's line, so it is waited for too; a pointer elsewhere fails the wait.
    EXPECT_TRUE(customer.waitLine("pointer over the patch", 60000).has_value()) << customer.report();
    EXPECT_EQ(service.pairing.count(true, "helpAccept"), 1) << "the customer allowed it once, on the sheet";

    folder.file("end").create();
    EXPECT_EQ(helper.program.waitForExit(60000), 0) << helper.report();
    EXPECT_EQ(customer.program.waitForExit(60000), 0) << customer.report();
    EXPECT_TRUE(customer.record().contains("released"));
    EXPECT_EQ(service.pairing.count(false, "helpEnd"), 1) << "the helper's End session ended it";
}
