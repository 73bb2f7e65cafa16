#pragma once
// One GET of a whole resource, as the game's services fetch lists and pictures: "http://",
// "https://" or "file:///" addresses. Transfers run on curl's multi interface and are advanced
// once a frame from the frame loop (no threads); a waiting routine waits for one with
//     auto req = WebRequest::Get(url, limits);
//     co_await WaitUntil([r = req.get()] { return r->isDone(); });  // req keeps it alive
// A finished transfer offers its error text (empty on success), its body as text and the body
// decoded as a picture. Redirects are followed between web addresses only, never into a file.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/sprite.h"

namespace sf {

struct WebLimits {
    double timeoutSeconds = 10.0;  // wall time for the whole transfer
    size_t maxBytes = 2 * 1024 * 1024;
};

class WebRequest {
  public:
    // Starts the transfer at once. An address of another kind finishes at once with an error.
    static std::shared_ptr<WebRequest> Get(const std::string& url, WebLimits limits = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Empty when the transfer ended well; otherwise why it did not (an HTTP status of 400 or
    // more counts as a failure).
    const std::string& error() const { return error_; }
    const std::string& text() const { return body_; }
    long responseCode() const { return status_; }

    // The body as a picture of any format stb_image reads, with its pixels (RGBA). False with
    // `why` set when the body is not a picture, or one larger than 4096 pixels a side.
    bool DecodePicture(Sprite& out, std::string& why) const;

    // Advances every running transfer without waiting; the frame loop calls this once a frame.
    static void PollAll();
    static size_t RunningCount();

    // Ends every running transfer with an error (tests, shutdown).
    static void AbortAll();

  private:
    struct Private;
    WebRequest() = default;
    void Finish(std::string error);
    static size_t OnData(char* data, size_t size, size_t count, void* self);

    std::string url_;
    WebLimits limits_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    bool tooLarge_ = false;
    void* easy_ = nullptr;
    char curlError_[256] = {};
};

// Whether the machine has a network interface that is up, other than loopback. Tests may
// decide the answer instead.
class NetworkReachability {
  public:
    static bool InternetReachable();
    static void Override(bool reachable) { override_ = reachable ? 1 : 0; }
    static void ClearOverride() { override_ = -1; }

  private:
    static inline int override_ = -1;
};

}  // namespace sf
