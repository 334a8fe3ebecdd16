// The print service's HTTP layer on raw server answers: a server on loopback inside this
// process answers each connection with the next answer of the input, byte for byte, then
// closes it; one print-service exchange runs against it with a credential at hand, so that
// status lines, header fields, Set-Cookie, 401 challenges (and the retry they start),
// chunked and cut bodies all pass through the transport and the exchange.
//
// Input: answers separated by a line "@@@" ("\n@@@\n"), at most four; a connection after
// the last one is closed without an answer. The cookies the exchange kept are then written
// as the request field that would carry them back, and the header fields of the first
// answer go through the cookie reader for a few other addresses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FuzzSupport.h"
#include "Common/WebService/PrintService/PrintServiceSoap.h"
#include "platform/Http.h"

namespace {

constexpr std::size_t kMaxAnswers = 4;

class RawServer {
public:
    RawServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listen_, 16) != 0)
            std::abort();
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/PrintService";
        std::thread([this] { serve(); }).detach();
    }

    const std::string& url() const { return url_; }

    void setAnswers(std::vector<std::string> answers) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_ = std::move(answers);
        next_ = 0;
    }

private:
    void serve() {
        for (;;) {
            int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            timeval tv{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            answer(client);
            ::close(client);
        }
    }

    void answer(int client) {
        // The request head; its body, if any, is drained below.
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string out;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_ < answers_.size()) out = answers_[next_++];
        }
        for (std::size_t sent = 0; sent < out.size();) {
            ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(client, SHUT_WR);
        // Read until the client closes, so that no unread request byte resets the answer.
        while (::recv(client, buf, sizeof buf, 0) > 0) {
        }
    }

    int listen_ = -1;
    std::string url_;
    std::mutex mutex_;
    std::vector<std::string> answers_;
    std::size_t next_ = 0;
};

// The header fields of an answer as the transport keeps them (for the direct cookie reads).
halden::http::Headers headersOf(std::string_view answer) {
    halden::http::Headers headers;
    std::size_t end = answer.find("\r\n\r\n");
    std::string_view head = answer.substr(0, end);
    std::size_t first = head.find("\r\n");
    head = first == std::string_view::npos ? std::string_view() : head.substr(first + 2);
    while (!head.empty()) {
        std::size_t nl = head.find("\r\n");
        std::string_view line = head.substr(0, nl);
        head = nl == std::string_view::npos ? std::string_view() : head.substr(nl + 2);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
    return headers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    halden::fuzz::silenceSystemLog();
    static RawServer server;
    const auto answers = halden::fuzz::pieces(std::string_view(reinterpret_cast<const char*>(data), size), kMaxAnswers);
    server.setAnswers({answers.begin(), answers.end()});

    auto binding = halden::PrintService::PrintServiceSoap(server.url());
    binding->defaultTimeout = 2.0;
    binding->authUsername = "operator";
    binding->authPassword = "fuzz-password";
    auto response = binding->getStackerInfoListUsingParameters(halden::PrintService_getStackerInfoList{});
    if (!response) std::abort();
    if (response->error) (void)response->error->describe();
    if (binding->cookies) (void)halden::http::requestHeaderFieldsWithCookies(*binding->cookies);

    const halden::http::Headers headers = headersOf(answers.front());
    for (const char* url : {"http://print.example.com:8888/x", "http://[fe80::1%25eth0]:8888/", "http://127.0.0.1/"})
        (void)halden::http::requestHeaderFieldsWithCookies(halden::http::cookiesWithResponseHeaderFields(headers, url));
    return 0;
}
