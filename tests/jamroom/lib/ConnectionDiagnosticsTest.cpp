#include "FakeService.h"
#include "Recorder.h"
#include "SocketRig.h"
#include "support/ClosedPort.h"

#include "jamroom/lib/service/ConnectionDiagnostics.h"

#include <gtest/gtest.h>

using namespace norvex::veyra;
using veyratest::FakeService;
using veyratest::SocketRig;

TEST(ConnectionDiagnostics, StageIsTheFirstStepThatDidNotFinish)
{
    struct Case
    {
        int64_t lookup, connect, tls;
        bool secure;
        const char* error;
        const char* stage;
    };
    const Case cases[] = {
        {0, 0, 0, true, "system:110", "dns"},         {5000, 0, 0, true, "system:110", "connect"},
        {5000, 9000, 0, true, "system:110", "tls"},   {5000, 9000, 12000, true, "beast:1", "upgrade"},
        {5000, 9000, 0, false, "beast:1", "upgrade"}, {5000, 9000, 12000, true, "", "other"},
    };
    for (const auto& c : cases)
    {
        AttemptFailure f;
        f.nameLookupUs = c.lookup;
        f.connectUs = c.connect;
        f.tlsUs = c.tls;
        f.secure = c.secure;
        f.error = c.error;
        EXPECT_STREQ(failureStage(f), c.stage) << c.lookup << " " << c.connect << " " << c.tls;
    }
}

TEST(ConnectionDiagnostics, DetailLineShowsOnlyWhatBelongsToTheStage)
{
    AttemptFailure f;
    f.error = "system:111";
    f.message = "Connection refused";
    f.osErrno = 111;
    f.tlsVerify = 20;
    f.nameLookupUs = 2500;
    EXPECT_EQ(describeFailure(f),
              "stage=connect error=system:111 (Connection refused) errno=111 tls_verify=20 "
              "dns=2ms connect=0ms tls=0ms");
    f.connectUs = 4000;
    f.secure = false;
    f.httpStatus = 401;
    f.detail = "no";
    EXPECT_EQ(describeFailure(f),
              "stage=upgrade error=system:111 (Connection refused) detail=\"no\" http=401 dns=2ms "
              "connect=4ms");
}

TEST(ConnectionDiagnostics, VerboseSwitchAndHiddenAuthorization)
{
    struct Restore
    {
        ~Restore() { ::unsetenv("VEYRA_LOG_LEVEL"); }
    } restore;
    for (const char* on : {"Debug", "TRACE", "verbose"})
    {
        ::setenv("VEYRA_LOG_LEVEL", on, 1);
        EXPECT_TRUE(verboseFromEnvironment()) << on;
    }
    for (const char* off : {"info", "debug2", ""})
    {
        ::setenv("VEYRA_LOG_LEVEL", off, 1);
        EXPECT_FALSE(verboseFromEnvironment()) << off;
    }
    ::unsetenv("VEYRA_LOG_LEVEL");
    EXPECT_FALSE(verboseFromEnvironment());
    EXPECT_EQ(
        headerLogLines("> ", "GET / HTTP/1.1\r\nauthorization: Bearer secret\r\n\r\nHost: x\n"),
        (std::vector<std::string>{"ws > GET / HTTP/1.1", "ws > Authorization: <hidden>", "ws > Host: x"}));
}

TEST(ConnectionDiagnostics, VerboseLogShowsTheRequestWithoutTheToken)
{
    ::setenv("VEYRA_LOG_LEVEL", "Debug", 1);
    struct Restore
    {
        ~Restore() { ::unsetenv("VEYRA_LOG_LEVEL"); }
    } restore;
    FakeService service;
    SocketRig rig;
    // The handshake's keys are random base64, so a token made only of base64 letters could turn up in
    // them by chance; the hyphens cannot.
    rig.token.token = "the-secret-token";
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.record.waitForLine("service socket connected"));
    socket.stop();
    EXPECT_EQ(rig.record.linesWith("veyra: ws > Authorization: <hidden>"), 1u);
    EXPECT_EQ(rig.record.linesWith("veyra: ws > User-Agent: Veyra"), 1u);
    EXPECT_EQ(rig.record.linesWith("veyra: ws < HTTP/1.1 101"), 1u);
    EXPECT_EQ(rig.record.linesWith("secret"), 0u);
}

TEST(ConnectionDiagnostics, UntrustedCertificateFailsAtTheTlsStage)
{
    FakeService::Options options;
    options.strangerCertificate = true;
    FakeService service(options);
    SocketRig rig;
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.record.waitForLine("veyra: service connect failed: stage=tls "));
    socket.stop();
    EXPECT_EQ(service.connections(), 0);
    EXPECT_GE(rig.record.linesWith(" tls_verify="), 1u);
}

TEST(ConnectionDiagnostics, RefusedConnectionFailsAtTheConnectStageWithItsErrno)
{
    const ClosedPort closed;
    SocketRig rig;
    ServiceSocket socket("wss://127.0.0.1:" + std::to_string(closed.port) + "/", rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.record.waitForLine("veyra: service connect failed: stage=connect "));
    socket.stop();
    EXPECT_GE(rig.record.linesWith(" errno=111 "), 1u);
}

TEST(ConnectionDiagnostics, RefusedUpgradeFailsAtTheUpgradeStageWithTheStatus)
{
    FakeService::Options options;
    options.refuseUpgradeStatus = 401;
    FakeService service(options);
    SocketRig rig;
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.record.waitForLine("veyra: service connect failed: stage=upgrade "));
    socket.stop();
    EXPECT_GE(rig.record.linesWith(" http=401 "), 1u);
}
