#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/LibraryBinder.h"
#include "platform/RunLoop.h"

namespace halden::http {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// libcurl, opened on first use, so that a process that never speaks HTTP never loads it
// nor the libraries it brings. Every function is looked up once; when the library or one
// of them is missing, loaded stays false and error says why.
struct Curl {
    bool loaded = false;
    std::string error;
    // decltype takes the types from curl's header without using the functions, so this table adds
    // no link-time need for libcurl.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_getdate) getdate = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_duphandle) easy_duphandle = nullptr;
    // Calls through this pointer bypass the type-checking macros of curl's header, so a variadic
    // argument must already have the type its option reads: 1L rather than 1, and curl_off_t for
    // the large body size.
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
};

const Curl& curl() {
    static const Curl api = [] {
        Curl c;
        LibraryBinder library(HALDEN_CURL_LIBRARY);
        library.bind(c.global_init, "curl_global_init");
        library.bind(c.free, "curl_free");
        library.bind(c.getdate, "curl_getdate");
        library.bind(c.url, "curl_url");
        library.bind(c.url_set, "curl_url_set");
        library.bind(c.url_get, "curl_url_get");
        library.bind(c.url_cleanup, "curl_url_cleanup");
        library.bind(c.slist_append, "curl_slist_append");
        library.bind(c.slist_free_all, "curl_slist_free_all");
        library.bind(c.easy_init, "curl_easy_init");
        library.bind(c.easy_duphandle, "curl_easy_duphandle");
        library.bind(c.easy_setopt, "curl_easy_setopt");
        library.bind(c.easy_getinfo, "curl_easy_getinfo");
        library.bind(c.easy_strerror, "curl_easy_strerror");
        library.bind(c.easy_cleanup, "curl_easy_cleanup");
        library.bind(c.multi_init, "curl_multi_init");
        library.bind(c.multi_add_handle, "curl_multi_add_handle");
        library.bind(c.multi_remove_handle, "curl_multi_remove_handle");
        library.bind(c.multi_poll, "curl_multi_poll");
        library.bind(c.multi_perform, "curl_multi_perform");
        library.bind(c.multi_info_read, "curl_multi_info_read");
        c = library.finish(c);
        if (c.loaded && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            c.loaded = false;
            c.error = std::string(HALDEN_CURL_LIBRARY) + " does not initialise";
        }
        return c;
    }();
    return api;
}

// The curl option for the scheme a challenge names.
unsigned long authMaskForScheme(std::string_view scheme) {
    if (equalsIgnoringCase(scheme, "Basic")) return CURLAUTH_BASIC;
    if (equalsIgnoringCase(scheme, "Digest")) return CURLAUTH_DIGEST;
    if (equalsIgnoringCase(scheme, "NTLM")) return CURLAUTH_NTLM;
    if (equalsIgnoringCase(scheme, "Negotiate")) return CURLAUTH_NEGOTIATE;
    return CURLAUTH_ANY;
}

// Seconds as a clock duration: no more than a year, and zero for anything not positive
// (NaN included), so that no conversion overflows.
Clock::duration durationOf(double seconds) {
    constexpr double kMaxSeconds = 365.0 * 86400;
    // Negated because a comparison with NaN is false: seconds <= 0 would let NaN through.
    if (!(seconds > 0)) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(seconds, kMaxSeconds)));
}

}  // namespace

std::optional<std::string> headerValue(const Headers& headers, std::string_view name) {
    // The first match wins; fields that may repeat, such as Set-Cookie, need a walk over the whole
    // list.
    for (const Header& h : headers)
        if (equalsIgnoringCase(h.name, name)) return h.value;
    return std::nullopt;
}

std::string Error::describe() const {
    return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + description + "\"";
}

// Gives nullopt without libcurl, for a URL curl cannot parse, and for one without a scheme. An
// IPv6 host keeps its brackets but loses its zone: "[fe80::1%25eth0]" becomes "[fe80::1]".
std::optional<std::string> hostOfUrl(std::string_view url) {
    if (!curl().loaded) return std::nullopt;
    CURLU* u = curl().url();
    if (!u) return std::nullopt;
    std::optional<std::string> result;
    char* host = nullptr;
    if (curl().url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
        curl().url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        std::string h = host;
        // Older libcurl keeps the zone index inside the brackets; a Host field never carries it.
        if (auto pct = h.find('%'); pct != std::string::npos && !h.empty() && h.front() == '[')
            h = h.substr(0, pct) + "]";
        result = h;
    }
    // The text was copied above, and curl_free accepts null, so success and failure share this
    // clean-up.
    curl().free(host);
    curl().url_cleanup(u);
    return result;
}

std::optional<std::string> hostFieldOfUrl(std::string_view url) {
    auto host = hostOfUrl(url);
    if (!host) return std::nullopt;
    CURLU* u = curl().url();
    if (!u) return host;
    char* port = nullptr;
    if (curl().url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
        curl().url_get(u, CURLUPART_PORT, &port, CURLU_NO_DEFAULT_PORT) == CURLUE_OK && port) {
        *host += ":" + std::string(port);
    }
    curl().free(port);
    curl().url_cleanup(u);
    return host;
}

// ---- Cookies --------------------------------------------------------------------------

namespace {

// RFC 6265 domain matching: the host is the domain or a name below it (never below an
// address literal).
bool domainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) return true;
    if (host.empty() || host.front() == '[') return false;
    bool numeric = std::all_of(host.begin(), host.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
    if (numeric) return false;
    // For domain "example.com", host "a.example.com" has a dot at index 13 - 11 - 1 = 1 and
    // matches, while "badexample.com" has a 'd' at index 2 and does not. The strict size test
    // keeps that index from wrapping below zero.
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

std::optional<Cookie> parseSetCookie(std::string_view field, const std::string& host) {
    std::vector<std::string_view> parts;
    // Without a semicolon substr takes the rest, so parts has at least one entry and front() below
    // exists.
    while (true) {
        std::size_t semi = field.find(';');
        parts.push_back(field.substr(0, semi));
        if (semi == std::string_view::npos) break;
        field.remove_prefix(semi + 1);
    }
    std::string_view pair = parts.front();
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    Cookie c;
    c.name = std::string(trim(pair.substr(0, eq)));
    c.value = std::string(trim(pair.substr(eq + 1)));
    if (c.name.empty()) return std::nullopt;
    c.domain = host;
    c.path = "/";
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string_view attr = trim(parts[i]);
        std::size_t aeq = attr.find('=');
        std::string key = lower(trim(attr.substr(0, aeq)));
        std::string_view val = aeq == std::string_view::npos ? std::string_view() : trim(attr.substr(aeq + 1));
        if (key == "domain" && !val.empty()) {
            std::string d = lower(val);
            if (d.front() == '.') d.erase(0, 1);
            if (!domainMatches(host, d)) return std::nullopt;
            c.domain = d;
        } else if (key == "path" && !val.empty() && val.front() == '/') {
            c.path = std::string(val);
        } else if (key == "max-age" && !val.empty()) {
            char* end = nullptr;
            std::string text(val);
            long long age = std::strtoll(text.c_str(), &end, 10);
            // An age of zero or less is the server's way to delete a cookie, so none is returned.
            // The whole text must be a number: "0" drops the cookie, "0x" is ignored. A positive
            // age is not kept.
            if (end && *end == '\0' && age <= 0) return std::nullopt;
        } else if (key == "expires" && !val.empty()) {
            // getdate answers -1 for a date it cannot read, and the attribute is then ignored.
            time_t when = curl().getdate(std::string(val).c_str(), nullptr);
            if (when != -1 && when < std::time(nullptr)) return std::nullopt;
        } else if (key == "secure") {
            c.secure = true;
        } else if (key == "httponly") {
            c.httpOnly = true;
        }
    }
    return c;
}

}  // namespace

std::vector<Cookie> cookiesWithResponseHeaderFields(const Headers& headers, std::string_view url) {
    std::vector<Cookie> cookies;
    auto host = hostOfUrl(url);
    if (!host) return cookies;
    // domainMatches compares exactly, so both the host and the Domain attribute are lowered first.
    std::string h = lower(*host);
    for (const Header& field : headers) {
        if (!equalsIgnoringCase(field.name, "Set-Cookie")) continue;
        auto c = parseSetCookie(field.value, h);
        if (!c) continue;
        // A later field for the same cookie replaces the earlier one.
        auto same = std::find_if(cookies.begin(), cookies.end(), [&](const Cookie& o) {
            return o.name == c->name && o.domain == c->domain && o.path == c->path;
        });
        // Assigning in place keeps the cookie at the position of its first field.
        if (same != cookies.end()) *same = *c;
        else cookies.push_back(*c);
    }
    return cookies;
}

// Joins the cookies in the order given, as "a=1; b=2". Domain, path and secure are not looked at,
// so choosing the cookies that fit a request is up to the caller. No cookies means no field, not
// an empty one.
Headers requestHeaderFieldsWithCookies(const std::vector<Cookie>& cookies) {
    if (cookies.empty()) return {};
    std::string value;
    for (const Cookie& c : cookies) {
        if (!value.empty()) value += "; ";
        value += c.name + "=" + c.value;
    }
    return {Header{"Cookie", value}};
}

// ---- Transport ------------------------------------------------------------------------

namespace {

// The one curl multi handle and the RunLoop source that polls it while transfers run.
class Transport {
public:
    static Transport& instance() {
        static Transport t;
        return t;
    }
    CURLM* multi() { return multi_; }
    void add(std::shared_ptr<Connection> c);
    void remove(Connection* c);
    void poll(milliseconds maxWait);

private:
    Transport() {
        if (curl().loaded) multi_ = curl().multi_init();
    }
    CURLM* multi_ = nullptr;
    // Shared ownership keeps a running connection alive even when its starter drops the pointer.
    std::vector<std::shared_ptr<Connection>> active_;
    // Zero while no source is registered, which is whenever active_ is empty.
    int source_ = 0;
};

}  // namespace

struct Connection::State {
    Connection* owner = nullptr;
    // Not owned and called without a null check, so it must outlive the connection's activity.
    ConnectionDelegate* delegate = nullptr;
    Request request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Curl holds this address and that of the State itself, so a State must stay where it was
    // allocated.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool inMulti = false;
    // Stops a second deliver when a delegate runs the run loop inside a callback.
    bool delivering = false;
    // Counts across attempts and is not reset, so that the delegate can tell a first challenge
    // from a refused credential.
    int challengesAnswered = 0;
    Clock::time_point lastActivity;
    Clock::time_point attemptStarted;

    // The attempt in progress (a retry after a challenge starts a new one).
    long status = 0;
    Headers headers;
    bool headComplete = false;
    bool headDelivered = false;
    bool challenge = false;
    std::string challengeScheme;
    std::string pendingData;
    // Body bytes of the current response, including those already handed out; pendingData holds
    // just the rest.
    std::size_t received = 0;
    bool done = false;
    CURLcode result = CURLE_OK;
    bool timedOut = false;
    bool tooLarge = false;

    // Clears what belongs to one attempt and restarts both clocks; the request, the handles and
    // challengesAnswered carry over.
    void resetAttempt() {
        status = 0;
        headers.clear();
        headComplete = headDelivered = challenge = false;
        challengeScheme.clear();
        pendingData.clear();
        received = 0;
        done = timedOut = tooLarge = false;
        result = CURLE_OK;
        errorBuffer[0] = '\0';
        attemptStarted = lastActivity = Clock::now();
    }

    // The earlier of the end of the inactivity time-out and the attempt's deadline.
    Clock::time_point deadline() const {
        // With a timeout of 30 and a deadline of 120, a last byte at 100 s gives min(130, 120) =
        // 120 s. A value of zero leaves no time at all; it does not mean unlimited.
        return std::min(lastActivity + durationOf(request.timeout), attemptStarted + durationOf(request.deadline));
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* s = static_cast<State*>(self);
        std::string_view line(data, size * count);
        s->lastActivity = Clock::now();
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response (an interim 1xx, or a round of curl's own authentication).
            s->headers.clear();
            s->headComplete = s->challenge = false;
            s->pendingData.clear();
            s->received = 0;
            std::size_t sp = line.find(' ');
            // Takes the three characters after the first space: "HTTP/1.1 200 OK" gives 200.
            s->status = sp == std::string_view::npos ? 0 : std::strtol(std::string(line.substr(sp + 1, 3)).c_str(), nullptr, 10);
            return size * count;
        }
        std::string_view t = trim(line);
        if (t.empty()) {
            // A blank line after an interim 1xx status does not complete the head; the final
            // status line is still to come.
            if (s->status >= 200 || s->status == 0) {
                s->headComplete = true;
                auto auth = headerValue(s->headers, "WWW-Authenticate");
                if (s->status == 401 && auth) {
                    s->challenge = true;
                    // Keeps the first word: "Digest realm=..." gives "Digest". A 401 without this
                    // field stays an ordinary response.
                    s->challengeScheme = std::string(auth->substr(0, auth->find(' ')));
                }
            }
            return size * count;
        }
        std::size_t colon = t.find(':');
        if (colon != std::string_view::npos)
            s->headers.push_back(Header{std::string(trim(t.substr(0, colon))), std::string(trim(t.substr(colon + 1)))});
        return size * count;
    }

    static size_t onData(char* data, size_t size, size_t count, void* self) {
        auto* s = static_cast<State*>(self);
        std::size_t n = size * count;
        s->lastActivity = Clock::now();
        if (s->challenge) return n;  // the body of a challenge is not the answer
        // The limit itself is allowed: with a maximum of 1000 and 900 received, 100 more bytes
        // pass and 101 abort. Curl then reports a write error, and tooLarge lets deliver name the
        // real cause.
        if (s->received + n > s->request.maxResponseBytes) {
            s->tooLarge = true;
            return 0;  // aborts the transfer
        }
        s->received += n;
        s->pendingData.append(data, n);
        return n;
    }

    void attach() {
        resetAttempt();
        curl().multi_add_handle(Transport::instance().multi(), easy);
        inMulti = true;
    }
    void detach() {
        if (inMulti) curl().multi_remove_handle(Transport::instance().multi(), easy);
        inMulti = false;
    }

    void end() {
        detach();
        owner->active_ = false;
        // This comes last because the Transport may hold the last reference: removing it can
        // destroy the owner and this State with it.
        Transport::instance().remove(owner);
    }

    void fail(Error error) {
        // The connection is ended before the delegate hears of it, so a cancel from the callback
        // does nothing. The caller must hold a reference, as deliver does with keep.
        end();
        delegate->connectionDidFailWithError(*owner, error);
    }

    void deliver();
};

// Hands out one event per pass and then checks again, because a delegate may cancel in any
// callback. The head goes before data, and buffered data before the ending.
void Connection::State::deliver() {
    if (delivering || !owner->active_) return;
    delivering = true;
    auto keep = owner->shared_from_this();
    auto alive = [&] { return owner->active_; };
    while (alive()) {
        if (!headDelivered && headComplete && !challenge) {
            headDelivered = true;
            delegate->connectionDidReceiveResponse(*owner, Response{status, headers});
            continue;
        }
        if (headDelivered && !pendingData.empty()) {
            std::string chunk;
            // Emptied before the callback, so data arriving while the delegate runs collects in a
            // new buffer and is not lost or sent twice.
            chunk.swap(pendingData);
            delegate->connectionDidReceiveData(*owner, chunk);
            continue;
        }
        if (!done) break;
        done = false;
        // The two flags are tested before result: a timed-out transfer still has CURLE_OK there,
        // and an oversized one has curl's general write error.
        if (timedOut) {
            fail(Error{kErrorDomain, kTimedOutCode, "The request timed out."});
        } else if (tooLarge) {
            fail(Error{kErrorDomain, CURLE_WRITE_ERROR, "The response is too large."});
        } else if (result != CURLE_OK) {
            // Curl's own text is the more exact one but may be empty. Without libcurl, start has
            // put the load error there, since easy_strerror may then be null.
            std::string text = errorBuffer[0] ? errorBuffer : curl().easy_strerror(result);
            fail(Error{kErrorDomain, static_cast<long>(result), text});
        } else if (challenge) {
            // Outside the multi handle the attempt cannot time out, so a delegate may take its
            // time over a password.
            detach();
            auto credential = delegate->connectionDidReceiveAuthenticationChallenge(
                *owner, Challenge{challengeScheme, challengesAnswered});
            if (!alive()) break;
            if (!credential) {
                // Refusing a challenge ends the connection silently: neither the failure nor the
                // finish callback follows.
                owner->cancel();
                break;
            }
            ++challengesAnswered;
            // The retry runs on a copy of the handle: a handle used again keeps a pointer to
            // the last header field of its previous answer (libcurl 7.88), which a folded
            // first header line of the next answer would then extend after it was freed.
            CURL* fresh = curl().easy_duphandle(easy);
            if (!fresh) {
                fail(Error{kErrorDomain, CURLE_OUT_OF_MEMORY, curl().easy_strerror(CURLE_OUT_OF_MEMORY)});
                break;
            }
            // The copy has the options set in start, including the callbacks and the pointers into
            // this State, so only the credential and its scheme need setting.
            curl().easy_cleanup(easy);
            easy = fresh;
            curl().easy_setopt(easy, CURLOPT_USERNAME, credential->user.c_str());
            curl().easy_setopt(easy, CURLOPT_PASSWORD, credential->password.c_str());
            // Must precede attach, which clears challengeScheme.
            curl().easy_setopt(easy, CURLOPT_HTTPAUTH, authMaskForScheme(challengeScheme));
            attach();
        } else {
            end();
            delegate->connectionDidFinishLoading(*owner);
        }
        break;
    }
    delivering = false;
}

namespace {

void Transport::add(std::shared_ptr<Connection> c) {
    active_.push_back(std::move(c));
    if (source_ == 0)
        source_ = RunLoop::main().addSource([this](milliseconds maxWait) { poll(maxWait); });
}

void Transport::remove(Connection* c) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == c; });
    if (it != active_.end()) active_.erase(it);
    // The last connection takes the source with it, so an idle run loop polls nothing. This can
    // happen inside the source's own callback, when deliver ends a connection.
    if (active_.empty() && source_ != 0) {
        RunLoop::main().removeSource(source_);
        source_ = 0;
    }
}

}  // namespace

// One turn: wait for socket activity (bounded by the nearest time-out), let curl move
// the transfers on, then hand every buffered event to its delegate.
void Transport::poll(milliseconds maxWait) {
    auto now = Clock::now();
    milliseconds wait = maxWait;
    for (const auto& c : active_) {
        // The cast cuts off fractions: with 0.4 ms left it gives 0, and the loop would spin until
        // the deadline. The extra millisecond makes the wait end past it.
        auto left = std::chrono::duration_cast<milliseconds>(c->internalState().deadline() - now) + milliseconds(1);
        wait = std::max(milliseconds(0), std::min(wait, left));
    }
    int running = 0, queued = 0;
    if (multi_) {
        curl().multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
        curl().multi_perform(multi_, &running);
    }
    // Messages just set flags here; delegates are called later, since removing a handle would
    // invalidate the message being read.
    while (CURLMsg* msg = multi_ ? curl().multi_info_read(multi_, &queued) : nullptr) {
        if (msg->msg != CURLMSG_DONE) continue;
        Connection::State* s = nullptr;
        curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
        if (!s) continue;
        s->done = true;
        s->result = msg->data.result;
    }
    now = Clock::now();
    for (const auto& c : active_) {
        Connection::State* s = &c->internalState();
        // A transfer that finished in this turn keeps its result even if late, and one detached
        // for a challenge is not timed.
        if (!s->done && s->inMulti && now >= s->deadline()) {
            s->done = true;
            s->timedOut = true;
        }
    }
    // Delegates may start or cancel connections, which changes active_ during the loop. The copy
    // also keeps each connection alive until its turn, and deliver skips those no longer active.
    auto snapshot = active_;
    for (const auto& c : snapshot) c->internalState().deliver();
}

// Does not call the delegate itself: even a failure to load libcurl is reported from a later poll,
// after the caller has the connection.
std::shared_ptr<Connection> Connection::start(Request request, ConnectionDelegate* delegate) {
    std::shared_ptr<Connection> c(new Connection());
    c->state_ = std::make_unique<State>();
    State& s = *c->state_;
    s.owner = c.get();
    s.delegate = delegate;
    s.request = std::move(request);
    c->active_ = true;
    if (!curl().loaded) {
        // Without libcurl the request fails on the next turn of the run loop, as a
        // transfer that could not start.
        s.resetAttempt();
        std::snprintf(s.errorBuffer, sizeof s.errorBuffer, "%s", curl().error.c_str());
        s.result = CURLE_FAILED_INIT;
        s.done = true;
        Transport::instance().add(c);
        return c;
    }
    s.easy = curl().easy_init();
    for (const Header& h : s.request.headers) {
        // curl drops a field given as "Name:" with no value; "Name;" sends it empty.
        std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        s.headerList = curl().slist_append(s.headerList, line.c_str());
    }
    // Only the fields the caller gave: no Accept, no Expect: 100-continue.
    if (!headerValue(s.request.headers, "Accept")) s.headerList = curl().slist_append(s.headerList, "Accept:");
    s.headerList = curl().slist_append(s.headerList, "Expect:");

    CURL* e = s.easy;
    curl().easy_setopt(e, CURLOPT_URL, s.request.url.c_str());
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_POST, 1L);
    // Curl keeps this pointer without copying, so the body must stay unchanged in request while
    // the handle lives. The explicit size lets it contain zero bytes.
    curl().easy_setopt(e, CURLOPT_POSTFIELDS, s.request.body.data());
    curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.request.body.size()));
    curl().easy_setopt(e, CURLOPT_HTTPHEADER, s.headerList);
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_PROXY, "");  // the print server is reached directly
    // A redirect therefore reaches the delegate as an ordinary 3xx response.
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, s.errorBuffer);
    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &State::onHeader);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, &s);
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &State::onData);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, &s);
    curl().easy_setopt(e, CURLOPT_PRIVATE, &s);
    const auto connect = std::chrono::duration_cast<milliseconds>(durationOf(s.request.timeout));
    // At least 1, because 0 would select curl's own default connect time-out.
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<milliseconds::rep>(1, connect.count())));

    s.attach();
    Transport::instance().add(c);
    return c;
}

Connection::~Connection() {
    if (!state_) return;
    // The handle must leave the multi handle before it is cleaned up, and the header list is freed
    // after the handle that refers to it.
    state_->detach();
    if (state_->easy) curl().easy_cleanup(state_->easy);
    if (state_->headerList) curl().slist_free_all(state_->headerList);
}

// Ends the connection without telling the delegate; a second call does nothing. From inside a
// callback, deliver sees active_ cleared and stops. If the Transport held the last reference, the
// connection is gone on return.
void Connection::cancel() {
    if (!active_) return;
    state_->end();
}

}  // namespace halden::http
