// The SOAP transport against a real HTTP server on loopback: the request on the wire,
// cookies, authentication challenges, time-outs, unreadable answers, and the run loop
// that keeps turning while a call waits.
#include <gtest/gtest.h>

#include <libxml/encoding.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Common/WebService/LoopbackSoapServer.h"
#include "Common/WebService/PrintService/PrintServiceSoap.h"
#include "platform/Http.h"
#include "platform/RunLoop.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

using namespace halden;
using halden::test::LoopbackSoapServer;
using halden::test::soapEnvelope;

namespace {

// The good answer that tests here serve: one stacker entry in the answer element of
// getStackerInfoList. The tests count body parts and never compare the entry itself, so its
// content may change, but it must stay a single answer element or the checks for one body part
// fail.
const std::string kStackerAnswer = soapEnvelope(
    "<getStackerInfoListResponse xmlns=\"zq:tesk\"><status>OK</status><ary d=\"0\">"
    "<item xsi:type=\"PropDict\"><item key=\"Type\"><val>A4LEF</val></item></item></ary>"
    "</getStackerInfoListResponse>");

using halden::test::ServerResponse;
void answerXml(ServerResponse& res, const std::string& body) { res.setXml(body); }

// Blocking call with a default-constructed request. Such a request goes out with iotId 1, which
// SendsTheServiceRequest pins down in its expected body.
std::shared_ptr<PrintServiceSoapResponse> callStackers(const std::shared_ptr<PrintServiceSoap>& binding) {
    return binding->getStackerInfoListUsingParameters(PrintService_getStackerInfoList{});
}

}  // namespace

TEST(PrintServiceSoapTransport, SendsTheServiceRequest) {
    LoopbackSoapServer server([](auto&, auto& res, int) { answerXml(res, kStackerAnswer); });
    auto binding = PrintService::PrintServiceSoap(server.url());
    auto response = callStackers(binding);
    ASSERT_FALSE(response->error) << response->error->describe();
    ASSERT_EQ(response->bodyParts.size(), 1u);

    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    // Compared as plain text, not as XML, so the prefixes, the order of the namespace declarations
    // and the absence of an XML declaration are all fixed. A change in the serializer that keeps
    // the meaning still fails here.
    const std::string expectedBody =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
        "<getStackerInfoList xmlns=\"zq:tesk\"><iotId>1</iotId></getStackerInfoList></s:Body></s:Envelope>";
    EXPECT_EQ(got[0].body, expectedBody);
    // header() gives "<absent>" for a field that was not sent, so comparing with "" also proves
    // that the field is there.
    EXPECT_EQ(got[0].header("SOAPAction"), "");  // present, and empty
    EXPECT_EQ(got[0].header("User-Agent"), kPrintServiceUserAgent);
    EXPECT_EQ(got[0].header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(got[0].header("Content-Length"), std::to_string(expectedBody.size()));
    EXPECT_EQ(got[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(got[0].header("Cookie"), "<absent>");
}

// Calls the helper directly, without a server. Port 80 is dropped for http and 443 for https,
// while 8888 stays under either scheme; an IPv6 address keeps its brackets in both cases.
TEST(PrintServiceSoapTransport, HostFieldNamesThePortOnlyWhenItIsNotTheSchemesDefault) {
    struct Case {
        const char* url;
        const char* host;  // "" for none
    } cases[] = {
        {"http://127.0.0.1:8888", "127.0.0.1:8888"}, {"http://127.0.0.1:80/x", "127.0.0.1"},
        {"http://127.0.0.1", "127.0.0.1"},           {"https://[::1]:443", "[::1]"},
        {"https://[::1]:8888", "[::1]:8888"},        {"not a url", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Text that is no URL yields no value, which value_or turns into the "" of the table.
        EXPECT_EQ(http::hostFieldOfUrl(c.url).value_or(""), c.host);
    }
}

TEST(PrintServiceSoapTransport, KeepsTheCookiesOfTheLastResponse) {
    // The index counts requests from 0, so the cookies are set on the first answer alone.
    LoopbackSoapServer server([](auto&, auto& res, int index) {
        if (index == 0) {
            res.headers.emplace_back("Set-Cookie", "sid=abc; Path=/");
            res.headers.emplace_back("Set-Cookie", "lang=ja");
            res.headers.emplace_back("Set-Cookie", "foreign=1; Domain=example.com");
        }
        answerXml(res, kStackerAnswer);
    });
    auto binding = PrintService::PrintServiceSoap(server.url());
    callStackers(binding);
    ASSERT_TRUE(binding->cookies);
    // The first answer sets three cookies and two are kept.
    EXPECT_EQ(binding->cookies->size(), 2u);  // the cookie for another domain is not taken
    callStackers(binding);  // sends both back; this answer sets none
    callStackers(binding);  // so nothing is sent any more
    auto got = server.received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].header("Cookie"), "<absent>");
    // The pairs go out in the order they were set, joined by "; ", and attributes such as Path are
    // not sent back.
    EXPECT_EQ(got[1].header("Cookie"), "sid=abc; lang=ja");
    // The cookies kept are those of the latest answer, not a growing collection: the second answer
    // set none, which cleared both.
    EXPECT_EQ(got[2].header("Cookie"), "<absent>");
}

TEST(PrintServiceSoapTransport, AnswersTheFirstChallengeWithTheEmptyCredentialAndFailsTheSecond) {
    struct Case {
        const char* name;
        int challenges;  // how many requests the server refuses
        bool succeeds;
    } cases[] = {{"one challenge, then the answer", 1, true}, {"challenged twice", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With challenges at 1, request 0 is refused and request 1 answered; at 2, both are
        // refused. The lambda holds c by reference, which is fine because the server ends with the
        // loop pass.
        LoopbackSoapServer server([&](auto&, auto& res, int index) {
            if (index < c.challenges) {
                res.status = 401;
                res.headers.emplace_back("WWW-Authenticate", "Basic realm=\"PrintService\"");
                res.body = "denied";
                return;
            }
            answerXml(res, kStackerAnswer);
        });
        auto binding = PrintService::PrintServiceSoap(server.url());
        auto response = callStackers(binding);
        auto got = server.received();
        // Two requests in either case: the first refusal leads to one retry, and the second
        // refusal ends the call without a third attempt.
        ASSERT_EQ(got.size(), 2u);
        // The first request offers no credential; it is sent only after the server has asked.
        EXPECT_EQ(got[0].header("Authorization"), "<absent>");
        EXPECT_EQ(got[1].header("Authorization"), "Basic Og==");  // ":" - empty user and password
        if (c.succeeds) {
            EXPECT_FALSE(response->error);
            EXPECT_EQ(response->bodyParts.size(), 1u);
        } else {
            ASSERT_TRUE(response->error);
            EXPECT_EQ(*response->error, (http::Error{"Connection Authentication", 0, "Authentication Error"}));
            EXPECT_TRUE(response->bodyParts.empty());
        }
    }
}

TEST(PrintServiceSoapTransport, AFoldedFirstHeaderLineAfterAChallengeFailsTheCall) {
    LoopbackSoapServer server([](auto&, auto& res, int index) {
        // The first answer has to be a challenge, so that the odd header line arrives on the
        // repeated request.
        if (index == 0) {
            res.status = 401;
            res.headers.emplace_back("WWW-Authenticate", "Basic realm=\"PrintService\"");
            res.body = "denied";
            return;
        }
        // A leading space marks a header line as the continuation of the one before it. The body
        // is the good answer, so the failure comes from the header.
        res.headers.emplace_back(" X-Folded", "continues nothing");
        res.body = kStackerAnswer;
    });
    auto response = callStackers(PrintService::PrintServiceSoap(server.url()));
    // The failure on the second answer does not cause another attempt.
    EXPECT_EQ(server.received().size(), 2u);
    ASSERT_TRUE(response->error);
    EXPECT_EQ(response->error->domain, http::kErrorDomain);
    EXPECT_TRUE(response->bodyParts.empty());
}

TEST(PrintServiceSoapTransport, ASilentServerEndsTheCallWithTheTimeOut) {
    // A socket that listens but never accepts: the request goes out, no answer comes back.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The kernel completes connections for a listening socket by itself, up to its backlog, so the
    // client connects and sends although accept is never called.
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero, so the kernel picks a free port; getsockname below writes that port
    // back into addr.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

    // Must be set before the binding is created, because the binding takes over its time-out at
    // that point.
    Settings::Scoped shortTimeout("webservice.timeout", 0.3);
    // addr holds the port in network byte order, hence ntohs.
    auto binding = PrintService::PrintServiceSoap("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    EXPECT_DOUBLE_EQ(binding->defaultTimeout, 0.3);
    binding->logXMLInOut = true;
    SystemLog::Capture log;
    auto response = callStackers(binding);
    ::close(fd);
    ASSERT_TRUE(response->error);
    EXPECT_EQ(response->error->domain, http::kErrorDomain);
    EXPECT_EQ(response->error->code, http::kTimedOutCode);
    // The comparison is exact: with logging on, a call that times out leaves this one error block
    // and no trace of the request.
    EXPECT_EQ(log.text(), "###ResponseError:\n" + response->error->describe() + "\n");
}

TEST(PrintServiceSoapTransport, ATricklingServerEndsTheCallAtTheDeadline) {
    // One byte every 100 ms never lets the time-out expire; the deadline ends the call.
    LoopbackSoapServer server([](auto&, auto& res, int) {
        answerXml(res, kStackerAnswer);
        // The payload alone is over 180 bytes, so at this pace the whole answer would need at
        // least 18 seconds, well past both limits below.
        res.trickle = std::chrono::milliseconds(100);
    });
    // The two limits lie far apart, 5 and 0.5 seconds. Both would be reported as a time-out, so
    // the elapsed time has to show which one ended the call.
    Settings::Scoped timeout("webservice.timeout", 5);
    Settings::Scoped deadline("webservice.deadline", 0.5);
    auto binding = PrintService::PrintServiceSoap(server.url());
    const auto started = std::chrono::steady_clock::now();
    auto response = callStackers(binding);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(response->error);
    EXPECT_EQ(response->error->domain, http::kErrorDomain);
    EXPECT_EQ(response->error->code, http::kTimedOutCode);
    // The lower bound proves that the call was not given up before the deadline had passed.
    EXPECT_GE(took, std::chrono::milliseconds(500));
    EXPECT_LT(took, std::chrono::seconds(5)) << "ended by the deadline, not by the time-out";
}

TEST(PrintServiceSoapTransport, TheTimeOutIsThirtySecondsAndTheDeadlineFourTimesItUnlessConfigured) {
    // Nothing is sent in this test; creating the binding is enough to read its limits, so no
    // server is needed at this address.
    auto binding = PrintService::PrintServiceSoap("http://127.0.0.1:1");
    EXPECT_DOUBLE_EQ(binding->defaultTimeout, 30.0);
    EXPECT_DOUBLE_EQ(binding->defaultDeadline, 120.0);
    Settings::Scoped timeout("webservice.timeout", 10);
    // Only the time-out is configured here, so the deadline follows it: 4 times 10 is 40.
    EXPECT_DOUBLE_EQ(PrintService::PrintServiceSoap("http://127.0.0.1:1")->defaultDeadline, 40.0);
}

TEST(PrintServiceSoapTransport, SettingsOutOfRangeFallBackToTheDefaults) {
    LoopbackSoapServer server([](auto&, auto& res, int) { answerXml(res, kStackerAnswer); });
    // One value for each way to be unusable: finite but far too large, infinite, not a number,
    // negative, zero, and text that is no number.
    for (const char* bad : {"1e300", "inf", "nan", "-1", "0", "thirty"}) {
        SCOPED_TRACE(bad);
        Settings::Scoped timeout("webservice.timeout", bad);
        Settings::Scoped deadline("webservice.deadline", bad);
        Settings::Scoped limit("webservice.maxResponseBytes", bad);
        // Starts before the binding exists, so that complaints made while creating it are captured
        // along with those made during the call.
        SystemLog::Capture log;
        auto binding = PrintService::PrintServiceSoap(server.url());
        EXPECT_DOUBLE_EQ(binding->defaultTimeout, 30.0);
        EXPECT_DOUBLE_EQ(binding->defaultDeadline, 120.0);
        auto response = callStackers(binding);
        // The call succeeds, so the bad size limit was replaced as well and did not reject the
        // answer.
        EXPECT_FALSE(response->error);
        for (const char* name : {"webservice.timeout", "webservice.deadline", "webservice.maxResponseBytes"})
            EXPECT_NE(log.text().find(std::string("setting ") + name + ": \"" + bad + "\""), std::string::npos) << name;
    }
}

TEST(PrintServiceSoapTransport, FailuresEndTheCallWithAnError) {
    // Each case fills in the answer and names the domain and code expected. A missing body counts
    // as unreadable XML, with the same code as a broken one, even when the status is 200.
    struct Case {
        const char* name;
        std::function<void(ServerResponse&)> answer;
        std::string domain;
        long code;
    } cases[] = {
        {"body is not XML", [](auto& res) { res.body = "<html><body>busy"; },
         kPrintServiceResponseXMLDomain, 1},
        {"no body at all", [](auto& res) { res.status = 200; }, kPrintServiceResponseXMLDomain, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackSoapServer server([&](auto&, auto& res, int) { c.answer(res); });
        auto response = callStackers(PrintService::PrintServiceSoap(server.url()));
        ASSERT_TRUE(response->error);
        EXPECT_EQ(response->error->domain, c.domain);
        EXPECT_EQ(response->error->code, c.code);
        EXPECT_TRUE(response->bodyParts.empty());
    }
    // An answer beyond the configured size.
    {
        Settings::Scoped limit("webservice.maxResponseBytes", 1000);
        // White space after the root element is allowed in XML, so the 5000 added spaces leave the
        // document readable and only its size goes past the limit of 1000.
        LoopbackSoapServer big([](auto&, auto& res, int) { answerXml(res, kStackerAnswer + std::string(5000, ' ')); });
        auto response = callStackers(PrintService::PrintServiceSoap(big.url()));
        ASSERT_TRUE(response->error);
        EXPECT_EQ(response->error->domain, http::kErrorDomain);
        EXPECT_EQ(response->error->description, "The response is too large.");
    }
    // Nobody listening: the transport's own error.
    int port;
    {
        // Lends its port number and closes at the end of the block, so the call below goes to a
        // port that was just given up.
        LoopbackSoapServer gone([](auto&, auto&, int) {});
        port = gone.port();
    }
    auto response = callStackers(PrintService::PrintServiceSoap("http://127.0.0.1:" + std::to_string(port)));
    ASSERT_TRUE(response->error);
    EXPECT_EQ(response->error->domain, http::kErrorDomain);
}

TEST(PrintServiceSoapTransport, TheWaitRunsTheRunLoopSoOtherCallsCanNest) {
    LoopbackSoapServer server([](auto&, auto& res, int) {
        // The delay keeps an exchange open for a while, so the outer call has to wait and turn the
        // run loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        answerXml(res, kStackerAnswer);
    });
    std::shared_ptr<PrintServiceSoapResponse> inner;
    // This only queues the block. It runs once the outer call below turns the loop while waiting,
    // and then starts a second wait inside the first.
    RunLoop::main().perform([&] { inner = callStackers(PrintService::PrintServiceSoap(server.url())); });
    auto outer = callStackers(PrintService::PrintServiceSoap(server.url()));
    // Nothing else in this test turns the loop, so a filled inner response proves that the block
    // ran during the outer wait.
    ASSERT_TRUE(inner);
    EXPECT_FALSE(inner->error);
    EXPECT_EQ(inner->bodyParts.size(), 1u);
    EXPECT_FALSE(outer->error);
    EXPECT_EQ(outer->bodyParts.size(), 1u);
    EXPECT_EQ(server.received().size(), 2u);
}

TEST(PrintServiceSoapTransport, LeavesLibxml2GlobalStateToOtherUsers) {
    // Releasing the parser's global state would also unregister other users' encoding
    // handlers; an exchange must leave them in place.
    xmlCharEncodingHandlerPtr mine = xmlNewCharEncodingHandler("X-HALDEN-TEST", nullptr, nullptr);
    ASSERT_NE(mine, nullptr);
    LoopbackSoapServer server([](auto&, auto& res, int) { answerXml(res, kStackerAnswer); });
    auto response = callStackers(PrintService::PrintServiceSoap(server.url()));
    EXPECT_FALSE(response->error);
    // The lookup returns this same pointer only while the registration made above still exists.
    EXPECT_EQ(xmlFindCharEncodingHandler("X-HALDEN-TEST"), mine);
}

TEST(PrintServiceSoapTransport, AnAsynchronousCallTellsItsDelegateOnce) {
    // Counts the notifications and keeps the last response. It is handed over as a plain pointer
    // and is declared before the server and the binding, so it outlives both.
    struct Recorder : PrintServiceSoapResponseDelegate {
        int calls = 0;
        std::shared_ptr<PrintServiceSoapResponse> response;
        void operationCompletedWithResponse(PrintServiceSoapOperation&,
                                            const std::shared_ptr<PrintServiceSoapResponse>& r) override {
            ++calls;
            response = r;
        }
    } recorder;
    LoopbackSoapServer server([](auto&, auto& res, int) { answerXml(res, kStackerAnswer); });
    auto binding = PrintService::PrintServiceSoap(server.url());
    binding->getStackerInfoListAsyncUsingParametersDelegate({}, &recorder);
    EXPECT_EQ(recorder.calls, 0);  // returns at once
    // The notification arrives through the run loop, so the test has to turn it. The ten seconds
    // keep a lost notification from hanging the test; the count below then fails instead.
    RunLoop::main().runUntil(RunLoop::kDefaultMode, [&] { return recorder.calls > 0; },
                             std::chrono::steady_clock::now() + std::chrono::seconds(10));
    // One more turn gives a second notification the chance to show up before the count is checked.
    RunLoop::main().runOnce(RunLoop::kDefaultMode);
    ASSERT_EQ(recorder.calls, 1);
    EXPECT_FALSE(recorder.response->error);
    EXPECT_EQ(recorder.response->bodyParts.size(), 1u);
}
