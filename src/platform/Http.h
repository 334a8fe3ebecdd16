// Http: a small HTTP POST transport over libcurl, driven by the main RunLoop. libcurl is
// opened when a process first uses HTTP; where it cannot be, every request fails with
// CURLE_FAILED_INIT and the reason, and no URL has a host.
//
// A Connection sends one request and reports its events to a delegate on the thread
// that runs RunLoop::main(): the response head, the body in pieces, an authentication
// challenge (a 401 answer carrying WWW-Authenticate), and then either a failure or the
// end of loading. All transfers share one curl multi handle that a RunLoop source polls
// while any transfer is in flight; curl's own callbacks only buffer, so a delegate may
// start, cancel or wait for other connections from inside its callbacks.
//
// Also here: the error value of the platform's URL loading, and cookies read from
// response header fields and written into request header fields.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halden::http {

struct Header {
    std::string name;
    std::string value;
    bool operator==(const Header&) const = default;
};
using Headers = std::vector<Header>;

// The value of the first header field called name (compared without case), or nullopt.
std::optional<std::string> headerValue(const Headers& headers, std::string_view name);

// An error of the platform's URL loading (and of the layers above, which reuse it).
struct Error {
    std::string domain;
    long code = 0;
    std::string description;

    // "Error Domain=<domain> Code=<code> "<description>"", the form the logs show.
    std::string describe() const;
    bool operator==(const Error&) const = default;
};

// The error domain of transport failures; the code is libcurl's CURLcode.
inline constexpr const char* kErrorDomain = "HTTPConnection";
// The code of a request that saw no traffic within its time-out, or did not complete
// within its deadline (CURLE_OPERATION_TIMEDOUT).
inline constexpr long kTimedOutCode = 28;

struct Cookie {
    std::string name;
    std::string value;
    std::string domain;  // the request host when the field named none
    std::string path;    // "/" when the field named none
    bool secure = false;
    bool httpOnly = false;
    bool operator==(const Cookie&) const = default;
};

// The host part of url as a Host field carries it: brackets kept around an IPv6 address,
// a zone index dropped, no port; nullopt when url does not parse.
std::optional<std::string> hostOfUrl(std::string_view url);
// The value of the Host field of a request to url: hostOfUrl, then ":" and the port when
// url names one other than its scheme's default; nullopt when url does not parse.
std::optional<std::string> hostFieldOfUrl(std::string_view url);

// The cookies that the Set-Cookie fields of a response set for url. Fields that do not
// parse, that name a domain the url's host does not belong to, or that expire the cookie
// (Max-Age <= 0) set nothing.
std::vector<Cookie> cookiesWithResponseHeaderFields(const Headers& headers, std::string_view url);
// The "Cookie" request field carrying cookies ("a=1; b=2"); no field for no cookies.
Headers requestHeaderFieldsWithCookies(const std::vector<Cookie>& cookies);

struct Request {
    std::string url;
    Headers headers;  // sent as given, in order; an empty value is sent as an empty field
    std::string body;
    // Seconds without any traffic after which the request fails with kTimedOutCode.
    double timeout = 30.0;
    // Seconds after which an attempt fails with kTimedOutCode even while traffic flows
    // (a retry after a challenge starts a new attempt).
    double deadline = 120.0;
    // A response body beyond this many bytes fails the request (bounds memory).
    std::size_t maxResponseBytes = 64u << 20;
};

struct Response {
    long statusCode = 0;
    Headers headers;
};

struct Challenge {
    std::string scheme;            // "Basic", "Digest", ... as the server named it
    int previousFailureCount = 0;  // challenges of this request answered before
};

struct Credential {
    std::string user;
    std::string password;
};

class Connection;

// The receiver of a connection's events. Every callback runs on the main thread from a
// RunLoop turn; after cancel() none runs any more.
class ConnectionDelegate {
public:
    virtual ~ConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(Connection&, const Response&) {}
    virtual void connectionDidReceiveData(Connection&, std::string_view) {}
    // Answers the credential to retry with, or nullopt to cancel the connection (no
    // further events follow; the delegate reports what it wants itself).
    virtual std::optional<Credential> connectionDidReceiveAuthenticationChallenge(Connection&, const Challenge&) {
        return std::nullopt;
    }
    virtual void connectionDidFailWithError(Connection&, const Error&) {}
    virtual void connectionDidFinishLoading(Connection&) {}
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Starts a POST of request.body to request.url. The delegate is not owned and must
    // outlive the connection or cancel it first. A url curl cannot use fails on the
    // next turn with an error of kErrorDomain.
    static std::shared_ptr<Connection> start(Request request, ConnectionDelegate* delegate);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Stops the transfer; no event is delivered afterwards. Safe to call at any time.
    void cancel();
    // True from start() until the last event has been delivered or cancel().
    bool isActive() const { return active_; }

    struct State;
    State& internalState() { return *state_; }  // for the transport in Http.cpp only

private:
    Connection() = default;
    friend struct State;
    std::unique_ptr<State> state_;
    bool active_ = false;
};

}  // namespace halden::http
