// A small real HTTP/1.1 server on loopback for the web-service tests. It runs on its own
// thread, serves one connection at a time (each closed after its answer), records every
// request and answers through the test's handler.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace halden::test {

struct HttpExchangeHeaders {
    std::vector<std::pair<std::string, std::string>> fields;
    // The value of the first field called name (any case), or "<absent>".
    std::string header(const std::string& name) const {
        for (const auto& [n, v] : fields) {
            if (n.size() != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < n.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(n[i])) == std::tolower(static_cast<unsigned char>(name[i]));
            if (same) return v;
        }
        return "<absent>";
    }
};

struct ReceivedRequest : HttpExchangeHeaders {
    std::string method;
    std::string path;
    std::string body;
};

struct ServerResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When set, the answer goes out one byte at a time with this pause after each byte,
    // until the client leaves or the server stops.
    std::chrono::milliseconds trickle{0};
    void setXml(std::string xml) {
        headers.emplace_back("Content-Type", "text/xml; charset=utf-8");
        body = std::move(xml);
    }
};

class LoopbackSoapServer {
public:
    // index counts the requests this server has received, from 0.
    using Handler = std::function<void(const ReceivedRequest&, ServerResponse&, int index)>;

    // Listens on 127.0.0.1 at a free port.
    explicit LoopbackSoapServer(Handler handler) : handler_(std::move(handler)) {
        if (listenOn("127.0.0.1", 0)) start();
    }

    // Listens on port 8888 (where the client always calls) of the first free address
    // among 127.0.0.2 .. 127.0.0.254, so parallel test processes do not collide; with
    // ipv6 on ::1 instead. bound() is false when no address could be taken.
    static std::unique_ptr<LoopbackSoapServer> onServicePort(Handler handler, bool ipv6 = false) {
        std::unique_ptr<LoopbackSoapServer> s(new LoopbackSoapServer(std::move(handler), Unbound{}));
        if (ipv6) {
            s->listenOn("::1", 8888);
        } else {
            for (int last = 2; last < 255 && !s->bound(); ++last) s->listenOn("127.0.0." + std::to_string(last), 8888);
        }
        if (s->bound()) s->start();
        return s;
    }

    ~LoopbackSoapServer() {
        stopping_ = true;
        if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
        if (thread_.joinable()) thread_.join();
        for (int fd : {listen_, wake_[0], wake_[1]})
            if (fd >= 0) ::close(fd);
    }

    bool bound() const { return port_ > 0; }
    const std::string& host() const { return host_; }
    int port() const { return port_; }
    std::string url() const { return "http://" + host_ + ":" + std::to_string(port_); }

    std::vector<ReceivedRequest> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    // The text of tests/data/webservice/<name>.
    static std::string fixture(const std::string& name) {
        std::ifstream in(std::string(HALDEN_TEST_DATA) + "/webservice/" + name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    struct Unbound {};
    LoopbackSoapServer(Handler handler, Unbound) : handler_(std::move(handler)) {}

    bool listenOn(const std::string& address, int port) {
        bool v6 = address.find(':') != std::string::npos;
        int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        int on = 1;  // a port left in TIME_WAIT by an earlier run may be taken again
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_storage ss{};
        socklen_t len;
        if (v6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET6, address.c_str(), &a->sin6_addr);
            len = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&ss);
            a->sin_family = AF_INET;
            a->sin_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET, address.c_str(), &a->sin_addr);
            len = sizeof *a;
        }
        if (::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(fd, 16) != 0) {
            ::close(fd);
            return false;
        }
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
        port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
        host_ = address;
        listen_ = fd;
        return true;
    }

    void start() {
        if (::pipe2(wake_, O_CLOEXEC) != 0) return;
        thread_ = std::thread([this] { serve(); });
    }

    void serve() {
        while (!stopping_) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) <= 0) continue;
            if (fds[1].revents) return;
            int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            timeval tv{5, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            handle(client);
            ::close(client);
        }
    }

    void handle(int client) {
        std::string data;
        char buf[8192];
        std::size_t headEnd;
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) return;
            data.append(buf, static_cast<std::size_t>(n));
        }
        ReceivedRequest req;
        std::istringstream head(data.substr(0, headEnd));
        std::string line;
        std::getline(head, line);
        std::istringstream requestLine(line);
        requestLine >> req.method >> req.path;
        while (std::getline(head, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            req.fields.emplace_back(line.substr(0, colon), value);
        }
        std::size_t length = 0;
        if (auto cl = req.header("Content-Length"); cl != "<absent>") length = std::stoul(cl);
        req.body = data.substr(headEnd + 4);
        while (req.body.size() < length) {
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) return;
            req.body.append(buf, static_cast<std::size_t>(n));
        }
        int index;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            index = static_cast<int>(received_.size());
            received_.push_back(req);
        }
        ServerResponse res;
        handler_(req, res, index);
        std::string out = "HTTP/1.1 " + std::to_string(res.status) + (res.status == 200 ? " OK" : " Status") + "\r\n";
        for (const auto& [n, v] : res.headers) out += n + ": " + v + "\r\n";
        out += "Content-Length: " + std::to_string(res.body.size()) + "\r\nConnection: close\r\n\r\n" + res.body;
        for (std::size_t sent = 0; sent < out.size() && !stopping_;) {
            const std::size_t piece = res.trickle.count() > 0 ? 1 : out.size() - sent;
            ssize_t n = ::send(client, out.data() + sent, piece, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
            if (res.trickle.count() > 0) std::this_thread::sleep_for(res.trickle);
        }
        ::shutdown(client, SHUT_WR);
    }

    Handler handler_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::string host_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
};

// A SOAP 1.1 envelope around body, as the print server writes it.
inline std::string soapEnvelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body>" +
           body + "</soap:Body></soap:Envelope>";
}

// A print-service address where nobody answers: a loopback address whose service port is
// bound by this object without listening, so a connection is refused and no other server
// (of a test running in parallel) can take the address while the object lives.
class RefusingServicePort {
public:
    RefusingServicePort() {
        for (int last = 2; last < 255 && fd_ < 0; ++last) {
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0) return;
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(8888);
            std::string host = "127.0.0." + std::to_string(last);
            ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                fd_ = fd;
                host_ = host;
            } else {
                ::close(fd);
            }
        }
    }
    ~RefusingServicePort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingServicePort(const RefusingServicePort&) = delete;
    RefusingServicePort& operator=(const RefusingServicePort&) = delete;
    bool bound() const { return fd_ >= 0; }
    const std::string& host() const { return host_; }

private:
    int fd_ = -1;
    std::string host_;
};

}  // namespace halden::test
