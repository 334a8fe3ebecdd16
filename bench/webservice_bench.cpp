// Reading a print-service list answer into the client's rows, against libxml2 alone
// reading (and freeing) the same bytes, as the pairs soap_list_1MiB and soap_list_10MiB.
// Target: within 1.5x of the bare parse.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <string>

#include "Common/WebService/WebServiceClient_p.h"

namespace {

// A calibration-file answer of about `bytes` bytes, written the way the server writes it.
std::string listAnswer(std::size_t bytes) {
    std::string doc =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
        "<soap:Body><getCalibFileListResponse xmlns=\"zq:tesk\" xmlns:ps=\"zq:tesk\"><status>OK</status>"
        "<arry d=\"0\">\n";
    // The size is tested before each item is added, so the text passes the target by less than one
    // item plus the closing tags.
    for (int i = 0; doc.size() < bytes; ++i) {
        std::string n = std::to_string(i);
        // The minutes are the first one or two digits of the index: 7 gives 10:7:00 and 1234 gives
        // 10:12:00.
        doc += "<item xsi:type=\"ps:PropDict\" d=\"0\">"
               "<item key=\"FileName\"><val xsi:type=\"xsd:string\">Calibration_" + n + ".cal</val></item>"
               "<item key=\"Comment\"><val xsi:type=\"xsd:string\">Weekly calibration run " + n + "</val></item>"
               "<item key=\"UpdatedDateTime\"><val xsi:type=\"xsd:string\">2026-12-18T10:" + n.substr(0, 2) +
               ":00</val></item>"
               "<item key=\"Size\"><val xsi:type=\"xsd:int\">" + n + "</val></item></item>\n";
    }
    doc += "</arry></getCalibFileListResponse></soap:Body></soap:Envelope>\n";
    return doc;
}

// Both texts are built on the first call, whichever size is asked for, and live until the process
// ends. The benchmarks call this before their loops, so building is not timed and both sides of a
// pair read the same bytes. Any value but 1 selects the 10 MiB text.
const std::string& answerOf(std::int64_t mib) {
    static const std::string one = listAnswer(1u << 20);
    static const std::string ten = listAnswer(10u << 20);
    return mib == 1 ? one : ten;
}

void BM_BareXmlReadMemory(benchmark::State& state, std::int64_t mib) {
    const std::string& doc = answerOf(mib);
    for (auto _ : state) {
        xmlDocPtr d = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        benchmark::DoNotOptimize(d);
        // Freed inside the loop, so the tree's release counts in the time and memory does not grow
        // with the iterations.
        xmlFreeDoc(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

void BM_ResponseToRows(benchmark::State& state, std::int64_t mib) {
    const std::string& doc = answerOf(mib);
    // Made once outside the timing; only its parsing is used here.
    halden::PrintServiceSoap_getCalibFileList exchange(nullptr, nullptr, {});
    std::size_t rows = 0;
    for (auto _ : state) {
        // A new response for each pass keeps earlier results out, and its destruction is timed
        // like the bare side's free.
        halden::PrintServiceSoapResponse response;
        exchange.parseResponseData(doc, response);
        auto result = halden::detail::collectCalibFileList(response);
        rows = result.size();
        benchmark::DoNotOptimize(result);
    }
    // Row count of the last pass; a zero here would show that the timing covered no rows.
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

}  // namespace

// The last argument is the size in MiB handed to answerOf.
BENCHMARK_CAPTURE(BM_ResponseToRows, 1, 1)->Name("soap_list_1MiB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareXmlReadMemory, 1, 1)->Name("soap_list_1MiB/raw")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResponseToRows, 10, 10)->Name("soap_list_10MiB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareXmlReadMemory, 10, 10)->Name("soap_list_10MiB/raw")->Unit(benchmark::kMillisecond);
