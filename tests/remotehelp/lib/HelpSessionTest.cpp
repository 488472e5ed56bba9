/*
 * Drives a CustomerSession and a HelperSession against each other through a fake service and
 * checks their phases, end details and sent messages. Each test builds a SessionRig, moves it by
 * calling the sessions or by pushing a service message to one side, waits for a phase or a message
 * count, and then reads status(). The wait comes before the reads it protects, because a session
 * may change phase after the call that caused it has returned. In the service's count, log and
 * waitCount, true means the customer's messages and false the helper's.
 */
#include "FakeHelpService.h"
#include "remotehelp/lib/CustomerSession.h"
#include "remotehelp/lib/HelperSession.h"

#include <gtest/gtest.h>

#include <memory>

using namespace norvex::veyra::help;
using namespace helptest;

namespace
{

/** Both sides of a help session on the fake service, without a connection unless a test builds one. */
struct SessionRig
{
    // The service, sender, receiver and watches are declared ahead of the sessions built on them.
    // HelperSession's destructor still reaches into the receiver to take its send function back,
    // so the receiver has to outlive it.
    FakeHelpService service;
    Sender sender{Sender::Options{30, 85, 2}};
    Receiver receiver;
    Watch<CustomerSession> customerWatch;
    Watch<HelperSession> helperWatch;
    std::unique_ptr<CustomerSession> customer;
    std::unique_ptr<HelperSession> helper;

    explicit SessionRig(Options options = {}, Options helperOptions = {})
    {
        // The hooks are needed to construct the session, so the watch can be given its session
        // pointer only after make_unique has returned.
        customer =
            std::make_unique<CustomerSession>(service.customer, sender, customerWatch.hooks(), options);
        customerWatch.session = customer.get();
        helper =
            std::make_unique<HelperSession>(service.helper, receiver, helperWatch.hooks(), helperOptions);
        helperWatch.session = helper.get();
    }
    ~SessionRig()
    {
        // Sessions go while everything they were built on is still alive. A test may already have
        // reset one of them; resetting an empty pointer does nothing.
        customer.reset();
        helper.reset();
    }

    /** Code issued, helper joined, customer asked. */
    void untilRequest()
    {
        // The code can be read from status() once codeShown is reached, which is why that wait
        // stands between open() and join().
        customer->open();
        ASSERT_TRUE(customerWatch.waitPhase(CustomerSession::codeShown));
        // The blank and the line break imitate careless typing. They must be stripped, while the
        // blank inside the code stays: " 482 913\n" has to be sent as "482 913".
        helper->join(" " + customer->status().code + "\n");
        ASSERT_TRUE(customerWatch.waitPhase(CustomerSession::deciding));
        // Waiting for the helper as well lets a test read either side's status straight away.
        ASSERT_TRUE(helperWatch.waitPhase(HelperSession::joined));
    }
};

} // namespace

TEST(HelpSessions, TheCodeIsShownTheHelperJoinsWithATypedCodeAndTheCustomerIsAsked)
{
    SessionRig rig;
    rig.untilRequest();
    const auto c = rig.customer->status();
    EXPECT_EQ(c.code, "482 913");
    EXPECT_EQ(c.helperName, "Dewi");
    // A lower bound is enough here, as the code's countdown has been running since the code was
    // issued.
    EXPECT_GT(c.codeSecondsLeft, 590);
    // A minute's countdown, begun a moment ago (a loaded machine's moment may pass a second).
    EXPECT_GE(c.requestSecondsLeft, 59);
    EXPECT_LE(c.requestSecondsLeft, 60);
    EXPECT_EQ(rig.service.count(false, "helpJoin", "code", "482 913"), 1) << "sent without the typed spaces";
    // The helper runs its own countdown for the answer, separate from the customer's
    // requestSecondsLeft, so both are checked.
    const auto h = rig.helper->status();
    EXPECT_EQ(h.peerName, "Rani (FOH)");
    EXPECT_GE(h.answerSecondsLeft, 59);
    EXPECT_LE(h.answerSecondsLeft, 60);
}

// Guards against a session that cannot build its peer leaving the other side to wait out its time.
TEST(HelpSessions, NoIceServersEndsBothSidesAtOnceWithTheEndMessage)
{
    SessionRig rig;
    rig.untilRequest();
    // This test sets no iceServers, so accepting is the step that fails: the customer ends with
    // noPeer instead of going on to connect.
    rig.customer->accept();
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended));
    EXPECT_EQ(rig.customer->status().endDetail, EndDetail::noPeer);
    // One helpEnd from the customer is what lets the service tell the helper. The helper therefore
    // reports endedElsewhere, not a failure of its own.
    EXPECT_EQ(rig.service.count(true, "helpEnd"), 1);
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::ended, 10)) << "long before the 25 s connect time";
    EXPECT_EQ(rig.helper->status().endDetail, EndDetail::endedElsewhere);
}

// The same fault on the helper's side: an offer it cannot answer.
TEST(HelpSessions, AnOfferTheHelperCannotAnswerEndsBothSidesAtOnce)
{
    SessionRig rig;
    // The customer gets a relay that answers nothing; the helper gets no relay list at all.
    rig.service.iceServers = R"([{"urls":["turn:127.0.0.1:9"],"username":"u","credential":"p"}])";
    // With a relay list of its own the customer can build a peer and send an offer, so the failure
    // moves to the helper, which has nothing to build its answer with.
    rig.service.iceForHelper = false;
    rig.untilRequest();
    rig.customer->accept();
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::ended, 60)) << rig.helperWatch.allLog();
    // The roles are the reverse of the test above: the helper has noPeer and sends the helpEnd,
    // and the customer learns of it from the service.
    EXPECT_EQ(rig.helper->status().endDetail, EndDetail::noPeer);
    EXPECT_EQ(rig.service.count(false, "helpEnd"), 1);
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended, 10));
    EXPECT_EQ(rig.customer->status().endDetail, EndDetail::endedElsewhere);
}

TEST(HelpSessions, TimeOutsEndWithTheirDetailAndMessage)
{
    {
        // Each case has its own block and rig, so message counts start from nothing and the first
        // case's sessions are gone before the second begins.
        Options o;
        o.answerTime = 1;
        SessionRig rig(o); // the helper keeps its own 60 s, so it hears the decline
        rig.untilRequest();
        ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended, 10));
        EXPECT_EQ(rig.customer->status().endDetail, EndDetail::notAnswered);
        // An unanswered request goes out as helpDecline, not helpEnd, and that is why the helper
        // ends with declined rather than endedElsewhere.
        EXPECT_EQ(rig.service.count(true, "helpDecline"), 1);
        EXPECT_TRUE(rig.customerWatch.logHas("help: the request was not answered in 60 s"));
        ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::ended, 10));
        EXPECT_EQ(rig.helper->status().endDetail, EndDetail::declined);
    }
    {
        Options o;
        // No helper joins in this case, so the code's one-second lifetime is what ends the
        // session. Expiry is reported with helpEnd, as there is no request to decline.
        o.codeLifetime = 1;
        SessionRig rig(o);
        rig.customer->open();
        ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended, 10));
        EXPECT_EQ(rig.customer->status().endDetail, EndDetail::codeExpired);
        EXPECT_EQ(rig.service.count(true, "helpEnd"), 1);
    }
}

TEST(HelpSessions, AServiceThatIsNotReachedEndsTheOpeningWithDetail7)
{
    SessionRig rig;
    // Both sides go offline before open() and join(), the calls that need the service. The "1" is
    // not an issued code, yet the helper must end for the unreachable service and not for a wrong
    // code.
    rig.service.customer.online = false;
    rig.service.helper.online = false;
    rig.customer->open();
    rig.helper->join("1");
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended));
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::ended));
    EXPECT_EQ(rig.customer->status().endDetail, EndDetail::serviceUnreachable);
    EXPECT_EQ(rig.helper->status().endDetail, EndDetail::serviceUnreachable);
}

TEST(HelpSessions, AMirrorRequestWhileBusyIsDeclinedAndTheCodeStays)
{
    SessionRig rig;
    rig.customer->open();
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::codeShown));
    // The requests are pushed straight to each side. The customer is busy showing a code; the
    // helper is idle and still has to decline, since a mirror request is not for it to answer.
    rig.service.customer.push(
        R"({"type":"help","state":"request","mirror":true,"helper":{"name":"Tablet"}})");
    rig.service.helper.push(R"({"type":"help","state":"request","mirror":true})");
    // Wait for both declines first. The phases are expected to stay as they were, so checking them
    // earlier would pass before the requests had even been handled.
    ASSERT_TRUE(rig.service.waitCount(true, "helpDecline", 1));
    ASSERT_TRUE(rig.service.waitCount(false, "helpDecline", 1));
    // The whole text is compared, so the order of the keys matters too: busy comes before type.
    EXPECT_EQ(rig.service.log(true).back(), R"({"busy":true,"type":"helpDecline"})");
    EXPECT_EQ(rig.customer->status().phase, CustomerSession::codeShown);
    EXPECT_EQ(rig.customer->status().code, "482 913");
    EXPECT_EQ(rig.helper->status().phase, HelperSession::idle);
}

TEST(HelpSessions, DeclinedOrBusyEndsTheHelperWithDetail3AndTheCustomerWith2)
{
    SessionRig rig;
    rig.untilRequest();
    // The same "ended, busy" message is read by role: a helper waiting for its answer takes it as
    // declined and keeps the reason, while the customer takes it as endedElsewhere.
    rig.service.helper.push(R"({"type":"help","state":"ended","reason":"busy"})");
    ASSERT_TRUE(rig.helperWatch.waitPhase(HelperSession::ended));
    EXPECT_EQ(rig.helper->status().endDetail, EndDetail::declined);
    EXPECT_EQ(rig.helper->status().endReason, "busy");
    rig.service.customer.push(R"({"type":"help","state":"ended","reason":"busy"})");
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended));
    EXPECT_EQ(rig.customer->status().endDetail, EndDetail::endedElsewhere);
}

TEST(HelpSessions, EndWhileIdleOnlyReturnsToIdleAndAcceptOutsideTheQuestionDoesNothing)
{
    SessionRig rig;
    // None of these four calls fits an idle session. The zero counts of helpAccept and helpEnd
    // further down show that the customer's calls sent neither message.
    rig.customer->accept();
    rig.customer->decline();
    rig.customer->end();
    rig.helper->end();
    // The refusal reaches a customer that never called open(), and still ends it with the
    // service's reason and detail text.
    rig.service.customer.push(R"({"type":"help","state":"refused","reason":"blocked","detail":"Not now"})");
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::ended));
    const auto s = rig.customer->status();
    EXPECT_EQ(s.endDetail, EndDetail::refused);
    EXPECT_EQ(s.refusedReason, "blocked");
    EXPECT_EQ(s.detailText, "Not now");
    EXPECT_EQ(rig.service.count(true, "helpAccept"), 0);
    // On an ended session end() acts as a dismissal: the phase returns to idle, endDetail goes
    // back to 0 and no helpEnd is sent.
    rig.customer->end();
    ASSERT_TRUE(rig.customerWatch.waitPhase(CustomerSession::idle));
    EXPECT_EQ(rig.customer->status().endDetail, 0);
    EXPECT_EQ(rig.service.count(true, "helpEnd"), 0);
}

TEST(HelpSessions, TheReceiversSendFunctionRefusesWhileTheHelperHasNoPeer)
{
    SessionRig rig;
    // The helper session installs the send function when it is constructed, before any peer
    // exists. Having a function therefore does not mean input can be sent, and sendInput must
    // return false until there is a peer.
    ASSERT_TRUE(rig.receiver.hasSend());
    InputEvent click;
    click.kind = InputEvent::buttonDown;
    EXPECT_FALSE(rig.receiver.sendInput(click));
    rig.helper.reset();
    EXPECT_FALSE(rig.receiver.hasSend()) << "taken back by the destructor";
}

TEST(HelpSessions, DestroyingAnActiveSessionTellsTheService)
{
    // One side at a time: the other may hear of the end from the service before it goes, and then has
    // nothing left to tell.
    for (bool customerFirst : {true, false})
    {
        // A new rig for each turn keeps the counts apart. The session left over is destroyed by
        // the rig after the count has been checked.
        SessionRig rig;
        rig.untilRequest();
        if (customerFirst)
            rig.customer.reset();
        else
            rig.helper.reset();
        // There is no wait here, so the destructor must have handed over its helpEnd before it
        // returns.
        EXPECT_EQ(rig.service.count(customerFirst, "helpEnd"), 1) << customerFirst;
    }
}
