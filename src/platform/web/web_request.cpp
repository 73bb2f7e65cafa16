/*
 * Fetches web and file addresses through curl's multi interface and decodes fetched bodies as
 * pictures. Get sets up a transfer and lists it in the WebSystem singleton; PollAll then drives
 * the listed transfers, during which curl passes data to OnData, and calls Finish on those that
 * ended. The running list holds plain pointers, so both Finish and the destructor take the request
 * off it before releasing its curl handle. A separate check at the end reads the machine's network
 * interfaces.
 */
#include "platform/web/web_request.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

#include "platform/core/world.h"
#include "platform/web/curl_library.h"

namespace sf {
namespace {

// Bounds the memory for a decoded picture: 4096 x 4096 pixels at 4 bytes each is 67,108,864 bytes.
constexpr int kMaxPictureSide = 4096;

// The multi handle and the transfers on it. It is an engine system so that transfers advance
// in the input step, before the frame's routines look at them.
class WebSystem final : public EngineSystem {
  public:
    static WebSystem& Get() {
        static WebSystem s;
        return s;
    }
    // Opens the web library on the first transfer; null with `why` set when it cannot.
    CURLM* Start(std::string& why) {
        // Until a multi handle exists, each call tries again, but Curl repeats its remembered
        // answer if the library could not be opened.
        if (!multi_) {
            lib_ = Curl(why);
            if (lib_) multi_ = lib_->multi_init();
            if (lib_ && !multi_) why = "cannot start transfers";
        }
        return multi_;
    }
    // Only once a transfer has started.
    const CurlLibrary& lib() const { return *lib_; }
    CURLM* multi() const { return multi_; }
    void PollInput() override { WebRequest::PollAll(); }
    int order() const override { return -50; }
    std::vector<WebRequest*> running;

  private:
    const CurlLibrary* lib_ = nullptr;
    CURLM* multi_ = nullptr;
};

bool IsFetchable(const std::string& url) {
    auto starts = [&](const char* p) {
        const size_t n = std::char_traits<char>::length(p);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://") || starts("file:///");
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, WebLimits limits) {
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->url_ = url;
    r->limits_ = limits;
    // Failures here and below return a finished request and not null, so callers need only look at
    // isDone and error.
    if (!IsFetchable(url)) {
        r->Finish("unsupported address (only http, https and file:/// are fetched)");
        return r;
    }
    WebSystem& sys = WebSystem::Get();
    std::string why;
    CURLM* multi = sys.Start(why);
    if (!multi) {
        r->Finish("cannot fetch: " + why);
        return r;
    }
    World::AddSystem(&sys);
    const CurlLibrary& curl = sys.lib();
    CURL* easy = curl.easy_init();
    if (!easy) {
        r->Finish("cannot start a transfer");
        return r;
    }
    // Stored before the transfer is added, so that Finish can release the handle if adding fails.
    r->easy_ = easy;
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Curl takes whole milliseconds: the default of 10.0 seconds becomes 10000.
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeoutSeconds * 1000.0));
    // Lets curl refuse a file whose announced size is too large; OnData counts the bytes that
    // really arrive, for responses that announce none.
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
    // Curl keeps plain pointers to the request and its error buffer, and they do not keep it
    // alive. Dropping the last shared_ptr therefore cancels the transfer through the destructor.
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, r->curlError_);
    curl.easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "Stickfield");
    if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
        r->Finish("cannot start a transfer");
        return r;
    }
    sys.running.push_back(r.get());
    return r;
}

WebRequest::~WebRequest() {
    // A null handle means that Finish has already released it, or that no transfer was set up.
    if (!easy_) return;
    auto& running = WebSystem::Get().running;
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
    const WebSystem& sys = WebSystem::Get();
    sys.lib().multi_remove_handle(sys.multi(), easy_);
    sys.lib().easy_cleanup(easy_);
}

size_t WebRequest::OnData(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const size_t n = size * count;
    // A chunk is taken whole or not at all. With a limit of 100 and 90 bytes stored, 10 more fit
    // exactly, while 11 are refused.
    if (r->body_.size() + n > r->limits_.maxBytes) {
        r->tooLarge_ = true;
        return 0;  // ends the transfer with a write error
    }
    r->body_.append(data, n);
    return n;
}

void WebRequest::Finish(std::string error) {
    error_ = std::move(error);
    if (!error_.empty()) body_.clear();  // a failed transfer's partial body is never offered
    done_ = true;
    // The handle must leave the multi handle before its cleanup. Setting it to null afterwards
    // keeps the destructor from releasing it twice.
    if (easy_) {
        auto& running = WebSystem::Get().running;
        running.erase(std::remove(running.begin(), running.end(), this), running.end());
        const WebSystem& sys = WebSystem::Get();
        sys.lib().multi_remove_handle(sys.multi(), easy_);
        sys.lib().easy_cleanup(easy_);
        easy_ = nullptr;
    }
}

void WebRequest::PollAll() {
    WebSystem& sys = WebSystem::Get();
    // Also covers the time before the first transfer, when there is no library for lib() to refer
    // to.
    if (sys.running.empty()) return;
    const CurlLibrary& curl = sys.lib();
    CURLM* multi = sys.multi();
    int still = 0;
    curl.multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* r = nullptr;
        curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        if (!r) continue;
        // Copied before Finish is called, because curl's message does not outlive the removal of
        // its handle.
        const CURLcode code = msg->data.result;
        curl.easy_getinfo(r->easy_, CURLINFO_RESPONSE_CODE, &r->status_);
        std::string error;
        // Tested first, since a refusal by OnData reaches here as a plain write error that would
        // hide the real cause.
        if (r->tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
            error = "larger than the limit of " + std::to_string(r->limits_.maxBytes) + " bytes";
        } else if (code != CURLE_OK) {
            // Curl's detailed message is preferred; when the buffer is empty, the general text for
            // the code stands in.
            error = r->curlError_[0] ? r->curlError_ : curl.easy_strerror(code);
        } else if (r->status_ >= 400) {
            error = "HTTP status " + std::to_string(r->status_);
        }
        r->Finish(std::move(error));
    }
}

size_t WebRequest::RunningCount() {
    return WebSystem::Get().running.size();
}

void WebRequest::AbortAll() {
    // Iterates over a copy, because Finish erases each request from the original list.
    const auto running = WebSystem::Get().running;
    for (WebRequest* r : running) r->Finish("aborted");
}

bool WebRequest::DecodePicture(Sprite& out, std::string& why) const {
    if (!done_ || !error_.empty()) {
        why = "no picture: the transfer did not end well";
        return false;
    }
    // stb_image takes the length as an int, so a larger body must stop before the cast below.
    if (body_.empty() || body_.size() > size_t(INT_MAX)) {
        why = "no picture: empty body";
        return false;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(body_.data());
    const int len = static_cast<int>(body_.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a small file may claim a huge picture.
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels)) {
        const char* r = stbi_failure_reason();
        why = std::string("not a picture: ") + (r ? r : "unknown format");
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        why = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels refused";
        return false;
    }
    // The 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
    stbi_uc* rgba = stbi_load_from_memory(bytes, len, &w, &h, &channels, 4);
    if (!rgba) {
        const char* r = stbi_failure_reason();
        why = std::string("picture does not decode: ") + (r ? r : "unknown failure");
        return false;
    }
    // `out` is written only from here on, so a failed decode leaves the caller's sprite as it was.
    out.name = url_;
    out.width = w;
    out.height = h;
    out.pixels.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
    stbi_image_free(rgba);
    return true;
}

bool NetworkReachability::InternetReachable() {
    // -1 means no override; 0 and 1 are the forced answers.
    if (override_ >= 0) return override_ == 1;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
        // An interface may be listed without an address, so that is tested before the family is
        // read. Only IPv4 and IPv6 addresses count, and nothing is sent, so true does not prove
        // that a server can be reached.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
            !(a->ifa_flags & IFF_RUNNING))
            continue;
        const int family = a->ifa_addr->sa_family;
        reachable = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return reachable;
}

}  // namespace sf
