// The web-service client against a real print-service stand-in on loopback port 8888:
// each operation's keys, acceptance rule and log lines, the refusals, and the command
// line built on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Common/WebService/LoopbackSoapServer.h"
#include "Common/WebService/WebServiceClient.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

using namespace halden;
using halden::test::LoopbackSoapServer;
using halden::test::soapEnvelope;

namespace {

// Turns a result into text for the tables below. No value gives "null" and no rows give "[]",
// which keeps a refused call apart from one that brought nothing. The rows {A, x} and {} give
// "[['A','x'],[]]". Quotes inside values are not escaped.
std::string render(const std::optional<WebServiceClient::Rows>& rows) {
    if (!rows) return "null";
    std::string out = "[";
    for (const auto& row : *rows) {
        // out starts as the single character "[", so it is longer than 1 exactly when a row has
        // been written before this one.
        out += out.size() > 1 ? ",[" : "[";
        for (std::size_t i = 0; i < row.size(); ++i) out += (i ? ",'" : "'") + row[i] + "'";
        out += "]";
    }
    return out + "]";
}

// An answer element with a result code and a list of dictionaries, each given as
// key=value pairs separated by "|" (an empty string is a dictionary without pairs).
std::string answer(const std::string& element, const std::string& codeField, const std::string& code,
                   const std::string& listField, const std::vector<std::string>& dicts, const std::string& extra = "") {
    // Names and values are pasted in without escaping, so they must already be valid XML text.
    std::string list = "<" + listField + " d=\"0\">";
    for (const std::string& d : dicts) {
        list += "<item xsi:type=\"ps:PropDict\" d=\"0\">";
        std::size_t start = 0;
        // For "Type=ICC|Name=P2" the first bar is at 8, giving "Type=ICC" and a new start of 9.
        // The second search finds none, so the rest, "Name=P2", is the last pair.
        while (start < d.size()) {
            std::size_t bar = d.find('|', start);
            std::string pair = d.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            // Splits at the first "=", so each pair needs one. "Comment=" gives a val element with
            // empty text, which is not the same as leaving the key out.
            std::size_t eq = pair.find('=');
            list += "<item key=\"" + pair.substr(0, eq) + "\"><val>" + pair.substr(eq + 1) + "</val></item>";
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        list += "</item>";
    }
    list += "</" + listField + ">";
    // The extra text lands after the list but inside the answer element; the job resource test
    // uses this place for nDetail and bResult.
    return soapEnvelope("<" + element + " xmlns=\"zq:tesk\" xmlns:ps=\"zq:tesk\"><" + codeField + ">" + code + "</" +
                        codeField + ">" + list + extra + "</" + element + ">");
}

// The print-service stand-in: answers every request with the current text.
class PrintServer {
public:
    // The handler reads answer_ at the time of each request, so a test can change the answer
    // between calls without a new server. It captures this, so the object must stay where it was
    // built.
    PrintServer()
        : server_(LoopbackSoapServer::onServicePort([this](auto&, auto& res, int) {
              // The command line tests block their own thread while the server answers, so the
              // handler runs on another one and shares answer_ with answerWith.
              std::lock_guard<std::mutex> lock(mutex_);
              res.setXml(answer_);
          })) {}
    // The service port is fixed and may already be taken, so tests assert this before relying on
    // any answer.
    bool bound() const { return server_->bound(); }
    std::string host() const { return server_->host(); }
    void answerWith(std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(text);
    }
    // The list grows over the life of the server. Tests that want the latest request take the last
    // element.
    std::vector<halden::test::ReceivedRequest> received() const { return server_->received(); }

private:
    std::mutex mutex_;
    std::string answer_;
    // Declared last, and so destroyed first: the server is gone before the mutex and the text that
    // its handler uses.
    std::unique_ptr<LoopbackSoapServer> server_;
};

using Call = std::function<std::optional<WebServiceClient::Rows>(const WebServiceClient&, const std::string&)>;

}  // namespace

// An IPv6 address gets brackets, and the "%" before its zone becomes "%25", as a URL needs. Text
// that already has brackets is not wrapped a second time, and names and IPv4 addresses pass
// unchanged.
TEST(WebServiceClient, ConvertsHostsToTheirUrlForm) {
    struct Case {
        std::string host, expected;
    } cases[] = {{"192.168.0.5", "192.168.0.5"},
                 {"printserver.local", "printserver.local"},
                 {"fe80::1%en0", "[fe80::1%25en0]"},
                 {"[::1]", "[::1]"},
                 {"::1", "[::1]"}};
    for (const Case& c : cases) EXPECT_EQ(WebServiceClient::convertUrlAddress(c.host), c.expected) << c.host;
}

TEST(WebServiceClient, OperationsCollectTheirKeys) {
    PrintServer server;
    ASSERT_TRUE(server.bound());
    // Holds the ten keys that a spot colour row collects, plus Other, which must not appear in the
    // result.
    const std::string fullSpot =
        "SpotColorShowCategory=C|Name=Red|inktype=I|SpotColorLabL=1|SpotColorLabA=2|SpotColorLabB=3|SpotColorC=4|"
        "SpotColorM=5|SpotColorY=6|SpotColorK=7|Other=x";
    // One profile of each kind. Type 0 picks the Colorimetry entry, type 1 the ICC entry and type
    // 2 none of them, while the RGB call does not filter. P2 has no Comment and its row is simply
    // shorter: a missing key leaves no gap, whereas a key with empty text gives ''.
    const std::vector<std::string> profiles = {"Name=P1|Type=Colorimetry|Comment=c1|UpdatedDateTime=t1",
                                               "Type=ICC|Name=P2|UpdatedDateTime=t2", "Name=P3|Type=Other"};
    // Each case pairs a server answer with the call that reads it. Stacker and feeder rows hold
    // the value followed by its key. Spot colour lists drop a dictionary without a wanted key,
    // while colour substitutions keep it as an empty row.
    struct Case {
        const char* name;
        std::string answer;
        Call call;
        std::string expected;
    } cases[] = {
        {"stackers", LoopbackSoapServer::fixture("stacker_info.xml"),
         [](auto& c, auto& h) { return c.getStackerInfoList(h); }, "[['A4LEF','Type'],['A4LEF','Type']]"},
        {"feeders",
         answer("getFeederInfoListResponse", "status", "OK", "ary", {"Number=1|Type=x", "Number=2"}),
         [](auto& c, auto& h) { return c.getFeederInfoList(h); }, "[['1','Number'],['2','Number']]"},
        {"devices", LoopbackSoapServer::fixture("prepost_device.xml"),
         [](auto& c, auto& h) { return c.getDeviceList(h); }, "[['SR5050','Finisher'],['CI5030','Inserter']]"},
        {"custom papers", LoopbackSoapServer::fixture("prepost_device.xml"),
         [](auto& c, auto& h) { return c.getPrePostDeviceList(h); },
         "[['1-Coat','CustomPaper1'],['2-Matte','CustomPaper2']]"},
        {"job folders", LoopbackSoapServer::fixture("job_folder.xml"),
         [](auto& c, auto& h) { return c.getJobFolderList(h); }, "[['#共通',''],['Hot','Hot'],['Proof','Proof']]"},
        {"spot colours drop empty rows",
         answer("getCmsSpotGetAllListDataResponse", "status", "OK", "resInfo", {fullSpot, "Unrelated=1"}),
         [](auto& c, auto& h) { return c.getCmsSpotGetAllListData(h); },
         "[['C','Red','I','1','2','3','4','5','6','7']]"},
        {"spot colour info drops empty rows",
         answer("getSpotColorAllInfoListDataResponse", "status", "OK", "resInfo", {"SpotType=S|Name=N", ""}),
         [](auto& c, auto& h) { return c.getSpotColorAllInfoListData(h); }, "[['S','N']]"},
        {"colour substitutions keep empty rows",
         answer("getColorSubstListDataResponse", "status", "OK", "resInfo", {"Name=A|ModifyTime=2024-01-02T03:04:05", "X=1"}),
         [](auto& c, auto& h) { return c.getColorSubstList(h); }, "[['A','2024-01-02T03:04:05'],[]]"},
        {"calibration files",
         answer("getCalibFileListResponse", "status", "OK", "arry", {"FileName=f|Comment=|UpdatedDateTime=t"}),
         [](auto& c, auto& h) { return c.getCalibFileList(h); }, "[['f','','t']]"},
        {"density profiles", answer("getDensityAdjustProfileListResponse", "status", "OK", "resInfo", {"Name=d"}),
         [](auto& c, auto& h) { return c.getDensityAdjustProfileList(h); }, "[['d']]"},
        {"tone curves", answer("getUserTrcProfileListResponse", "status", "OK", "resInfo", {"Comment=c|Name=u"}),
         [](auto& c, auto& h) { return c.getUserTrcProfileList(h); }, "[['c','u']]"},
        {"fonts, standard then optional", LoopbackSoapServer::fixture("font_list.xml"),
         [](auto& c, auto& h) { return c.getFontList(h); },
         "[['Courier','Courier'],['明朝',''],['Opt-Bold','Opt Bold']]"},
        {"output profiles type 0", answer("getOutputProfileListResponse", "status", "OK", "resInfo", profiles),
         [](auto& c, auto& h) { return c.getOutputProfileFileListType(h, 0); }, "[['P1','c1','t1']]"},
        {"output profiles type 1", answer("getOutputProfileListResponse", "status", "OK", "resInfo", profiles),
         [](auto& c, auto& h) { return c.getOutputProfileFileListType(h, 1); }, "[['P2','t2']]"},
        {"output profiles type 2", answer("getOutputProfileListResponse", "status", "OK", "resInfo", profiles),
         [](auto& c, auto& h) { return c.getOutputProfileFileListType(h, 2); }, "[]"},
        {"CMYK input profiles", answer("getCMYKInputProfileListResponse", "status", "OK", "resInfo", profiles),
         [](auto& c, auto& h) { return c.getCMYKInputProfileFileListType(h, 1); }, "[['P2','t2']]"},
        {"RGB input profiles", answer("getRGBInputProfileListResponse", "status", "OK", "resInfo", profiles),
         [](auto& c, auto& h) { return c.getRGBInputProfileFileList(h); }, "[['P1','c1','t1'],['P2','t2'],['P3']]"},
        {"device links", answer("getDeviceLinkFileListResponse", "status", "OK", "arry", {"ModifyTime=m|Name=l"}),
         [](auto& c, auto& h) { return c.getDeviceLinkFileList(h); }, "[['m','l']]"},
        {"answer of another operation is no answer",
         answer("getFeederInfoListResponse", "status", "OK", "ary", {"Type=A4"}),
         [](auto& c, auto& h) { return c.getStackerInfoList(h); }, "[]"},
    };
    // One client serves all the cases, so rows left over from an earlier call would show up in a
    // later result.
    WebServiceClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answerWith(c.answer);
        SystemLog::Capture log;
        EXPECT_EQ(render(c.call(client, server.host())), c.expected);
        // None of these answers logs anything, not even the one that belongs to another operation
        // and therefore gives an empty list.
        EXPECT_EQ(log.text(), "");
    }
}

TEST(WebServiceClient, ResultCodesOtherThanOkGiveNoRows) {
    PrintServer server;
    ASSERT_TRUE(server.bound());
    // The answers carry a dictionary as well as the code, so the empty result comes from the code.
    // Operations differ in whether they log the refusal. The log shows the number behind the name,
    // 41 for Error and 17 for DiskFull; names are matched with their case, so "ok" is unknown and
    // reads as 0.
    struct Case {
        const char* name;
        std::string answer;
        Call call;
        std::string log;
    } cases[] = {
        {"stackers log", answer("getStackerInfoListResponse", "status", "Error", "ary", {"Type=A"}),
         [](auto& c, auto& h) { return c.getStackerInfoList(h); }, "###PrintService error: 41\n"},
        {"feeders are silent", answer("getFeederInfoListResponse", "status", "Error", "ary", {"Number=1"}),
         [](auto& c, auto& h) { return c.getFeederInfoList(h); }, ""},
        {"unknown names read as 0", answer("getCalibFileListResponse", "status", "ok", "arry", {"FileName=f"}),
         [](auto& c, auto& h) { return c.getCalibFileList(h); }, "###PrintService error: 0\n"},
        {"fonts examine result", answer("getFontListResponse", "result", "DiskFull", "stdFontList", {"FontName=f"}),
         [](auto& c, auto& h) { return c.getFontList(h); }, "###PrintService error: 17\n"},
        {"device links are silent", answer("getDeviceLinkFileListResponse", "status", "Error", "arry", {"Name=l"}),
         [](auto& c, auto& h) { return c.getDeviceLinkFileList(h); }, ""},
        {"CMYK profiles are silent",
         answer("getCMYKInputProfileListResponse", "status", "IccVersionError", "resInfo", {"Name=P|Type=ICC"}),
         [](auto& c, auto& h) { return c.getCMYKInputProfileFileListType(h, 1); }, ""},
    };
    WebServiceClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answerWith(c.answer);
        SystemLog::Capture log;
        // A refused code gives an empty list, not null: the call did take place.
        EXPECT_EQ(render(c.call(client, server.host())), "[]");
        EXPECT_EQ(log.text(), c.log);
    }
}

TEST(WebServiceClient, JobResourcesAreAcceptedByStatusAndDetail) {
    PrintServer server;
    ASSERT_TRUE(server.bound());
    // OK is accepted without a detail, but a detail that is present must be 0. Unknown is accepted
    // only together with a detail of 0. Any fraction is cut off, so 0.5 passes as 0, while 1e999
    // does not. Error is refused even with a detail of 0. Each refusal has its own log line.
    struct Case {
        const char* name;
        std::string status;
        std::string detail;  // the nDetail element, or "" for none
        std::string expected;
        std::string log;
    } cases[] = {
        {"OK without detail", "OK", "", "[['J','c','t']]", ""},
        {"status 0 with detail 0", "Unknown", "<nDetail>0</nDetail>", "[['J','c','t']]", ""},
        {"status 0 without detail", "Unknown", "", "[]", "###Failed to get status.\n"},
        {"detail not 0", "OK", "<nDetail>3</nDetail>", "[]", "###Detail is not 0.\n"},
        {"huge detail", "OK", "<nDetail>1e999</nDetail>", "[]", "###Detail is not 0.\n"},
        {"fraction below one", "OK", "<nDetail>0.5</nDetail>", "[['J','c','t']]", ""},
        {"status neither 0 nor 1", "Error", "<nDetail>0</nDetail>", "[]", "###status is not OK.\n"},
    };
    WebServiceClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answerWith(answer("GetJobResourceListResponse", "status", c.status, "resInfo",
                                 {"JobRecListName=J|JobRecListComment=c|JobRecListDateTimeValue=t|Other=o"},
                                 c.detail + "<bResult>true</bResult>"));
        SystemLog::Capture log;
        EXPECT_EQ(render(client.GetJobResourceListResourceType(server.host(), 3)), c.expected);
        EXPECT_EQ(log.text(), c.log);
    }
    auto got = server.received();
    ASSERT_FALSE(got.empty());
    // The number given to the call, 3, has to travel in the type element of the request.
    EXPECT_NE(got.back().body.find("<type>3</type>"), std::string::npos);
}

TEST(WebServiceClient, RefusesWithoutHostOrInsideAcrobat) {
    PrintServer server;
    ASSERT_TRUE(server.bound());
    server.answerWith(LoopbackSoapServer::fixture("stacker_info.xml"));
    WebServiceClient client;
    {
        SystemLog::Capture log;
        // Without a host both calls give null, but only the device call logs a line. The same
        // capture is read twice, so the first check must come before the second call.
        EXPECT_EQ(render(client.getStackerInfoList(std::nullopt)), "null");
        EXPECT_EQ(log.text(), "");
        EXPECT_EQ(render(client.getDeviceList(std::nullopt)), "null");
        EXPECT_EQ(log.text(), "###アドレスが指定されていない\n");
    }
    for (const char* name : {"Adobe Acrobat Pro", "Adobe Reader 9"}) {
        SCOPED_TRACE(name);
        // Replaces the application name for one loop pass; the communication check looks at this
        // setting.
        Settings::Scoped host("host.applicationName", name);
        EXPECT_FALSE(WebServiceClient::isCommunicationPossible());
        // The Call type gives operations with different parameters one shape, so that the refusal
        // is checked for several of them.
        Call calls[] = {
            [](auto& c, auto& h) { return c.getStackerInfoList(h); },
            [](auto& c, auto& h) { return c.getJobFolderList(h); },
            [](auto& c, auto& h) { return c.GetJobResourceListResourceType(h, 1); },
            [](auto& c, auto& h) { return c.getOutputProfileFileListType(h, 0); },
        };
        // The host is valid and the server is ready to answer, so null can only come from the
        // application name.
        for (auto& call : calls) EXPECT_EQ(render(call(client, server.host())), "null");
    }
    // Covers the calls above, with and without a host, and so has to stand before the successful
    // call below, which does reach the server.
    EXPECT_TRUE(server.received().empty());
    Settings::Scoped host("host.applicationName", "Preview");
    EXPECT_TRUE(WebServiceClient::isCommunicationPossible());
    // The client that was just refused works again, so the name is looked up anew and the refusal
    // is not remembered.
    EXPECT_EQ(render(client.getStackerInfoList(server.host())), "[['A4LEF','Type'],['A4LEF','Type']]");
}

TEST(WebServiceClient, AnUnreachableServerGivesAnEmptyListAndALogLine) {
    // Takes the service port itself, so no real service on this machine can answer instead.
    halden::test::RefusingServicePort refusing;
    ASSERT_TRUE(refusing.bound());
    const std::string host = refusing.host();
    WebServiceClient client;
    SystemLog::Capture log;
    // A failed exchange gives an empty list, the same as an answer without rows. A caller tells
    // them apart through lastResponseError.
    EXPECT_EQ(render(client.getCalibFileList(host)), "[]");
    ASSERT_TRUE(client.lastResponseError());
    EXPECT_EQ(client.lastResponseError()->domain, http::kErrorDomain);
    // Kept because the second call is expected to fail with the same text.
    const std::string described = client.lastResponseError()->describe();
    // The error appears twice: first from the log of the exchange, then from the client's own line
    // about the response.
    EXPECT_EQ(log.text(), "###ResponseError:\n" + described + "\n###Response: " + described + "\n");
    // The spot-colour call does not log its exchange.
    SystemLog::Capture quiet;
    EXPECT_EQ(render(client.getCmsSpotGetAllListData(host)), "[]");
    // With the exchange log off, the client's own line remains.
    EXPECT_EQ(quiet.text(), "###Response: " + described + "\n");
}

TEST(WebServiceClient, ReachesAnIpv6Server) {
    auto server = LoopbackSoapServer::onServicePort(
        [](auto&, auto& res, int) { res.setXml(LoopbackSoapServer::fixture("stacker_info.xml")); }, true);
    // A machine without an IPv6 loopback skips the test instead of failing it.
    if (!server->bound()) GTEST_SKIP() << "no IPv6 loopback";
    WebServiceClient client;
    EXPECT_EQ(render(client.getStackerInfoList("::1")), "[['A4LEF','Type'],['A4LEF','Type']]");
    ASSERT_EQ(server->received().size(), 1u);
    // The bare "::1" was put in brackets on its way into the URL, and the port is named because
    // 8888 is not the default for http.
    EXPECT_EQ(server->received()[0].header("Host"), "[::1]:8888");
}

namespace {

struct CliRun {
    // The program's own exit code, or -1 if it did not end by a normal exit, for example after a
    // signal.
    int exitCode;
    std::string out, err;
};

// Runs the program through the shell and waits for it. The arguments are pasted in unquoted, and
// the environment is a NAME=value prefix that holds for this one command.
CliRun runCli(const std::string& args, const std::string& environment = "") {
    // popen delivers standard output alone, so the error output goes through a file. The process
    // number in its name keeps test programs running at the same time apart.
    std::string errFile = ::testing::TempDir() + "halden_service_err." + std::to_string(::getpid()) + ".txt";
    std::string cmd = environment + " " + std::string(HALDEN_CLI) + " " + args + " 2>" + errFile;
    CliRun run{};
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    // Waits for the program to end, so the error file is complete when it is read below.
    int status = ::pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    std::remove(errFile.c_str());
    return run;
}

}  // namespace

TEST(WebServiceClient, CommandLinePrintsTheRows) {
    PrintServer server;
    ASSERT_TRUE(server.bound());
    server.answerWith(LoopbackSoapServer::fixture("prepost_device.xml"));
    CliRun ok = runCli("service getPrePostDeviceList --host " + server.host());
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    // The command line prints the rows with double quotes and a final line break, unlike render
    // above.
    EXPECT_EQ(ok.out, "[[\"1-Coat\",\"CustomPaper1\"],[\"2-Matte\",\"CustomPaper2\"]]\n");

    server.answerWith(answer("GetJobResourceListResponse", "status", "OK", "resInfo", {"JobRecListName=J"}));
    CliRun typed = runCli("service GetJobResourceList --host " + server.host() + " --type 5");
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_EQ(typed.out, "[[\"J\"]]\n");
    EXPECT_NE(server.received().back().body.find("<type>5</type>"), std::string::npos);

    // The variable stands for the setting host.applicationName. A refusal is not a failure for the
    // command line: it prints null and exits with 0.
    CliRun refused = runCli("service getStackerInfoList --host " + server.host(), "HALDEN_HOST_APPLICATIONNAME=Acrobat");
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_EQ(refused.out, "null\n");

    CliRun usage = runCli("service noSuchOperation --host " + server.host());
    // An unknown operation gives 2, which keeps wrong usage apart from a call that failed, which
    // gives 1.
    EXPECT_EQ(usage.exitCode, 2);
}

TEST(WebServiceClient, CommandLineFailsWhenTheServerCannotBeReached) {
    halden::test::RefusingServicePort refusing;
    ASSERT_TRUE(refusing.bound());
    const std::string host = refusing.host();
    CliRun run = runCli("service getStackerInfoList --host " + host);
    // The client itself returns an empty list here, but the command line reports the failure and
    // leaves standard output empty, so a script cannot take it for a server without stackers.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // Only the prefix is checked, as the rest of the message depends on the error of the
    // connection.
    EXPECT_NE(run.err.find("halden: "), std::string::npos) << run.err;
}

TEST(WebServiceClient, CommandLineNamesTheHttpStatusOfAnAnswerThatIsNoDocument) {
    // A server on a free port: the setting "webservice.port" sends the client there.
    LoopbackSoapServer server([](auto&, halden::test::ServerResponse& res, int) {
        // The body is plain text, so it cannot be read as a SOAP answer. The message then names
        // the HTTP status, which says more than a parser error would.
        res.status = 501;
        res.body = "Not Implemented";
    });
    ASSERT_TRUE(server.bound());
    // The variable name is the setting name in capitals, with HALDEN_ in front and the dot turned
    // into an underscore.
    std::string port = "HALDEN_WEBSERVICE_PORT=" + std::to_string(server.port());
    CliRun run = runCli("service getFontList --host 127.0.0.1", port);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "halden: 127.0.0.1:" + std::to_string(server.port()) +
                           ": the answer is no SOAP document (HTTP 501)\n");
    // An unreadable answer is reported after one request; the call is not repeated.
    EXPECT_EQ(server.received().size(), 1u);
}

TEST(WebServiceClient, ServerPortComesFromTheSetting) {
    // The port may be given as text or as a number. 0 and 65536 lie just outside the valid range,
    // 80.5 is not whole and "http" is no number; these four fall back to 8888, as does a setting
    // without a value.
    for (const auto& [value, port] : std::initializer_list<std::pair<Value, int>>{
             {Value(), 8888}, {Value("9100"), 9100}, {Value(9100), 9100}, {Value("0"), 8888}, {Value("65536"), 8888},
             {Value("80.5"), 8888}, {Value("http"), 8888}}) {
        SCOPED_TRACE(value.stringValue());
        Settings::Scoped setting("webservice.port", value);
        SystemLog::Capture log;
        EXPECT_EQ(WebServiceClient::serverPort(), port);
        // A value that is no port is said so in the log.
        EXPECT_EQ(log.text().empty(), value.isNone() || port != 8888) << log.text();
    }
}
