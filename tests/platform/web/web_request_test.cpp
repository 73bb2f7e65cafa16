/*
 * Runs WebRequest against a local HTTP server and local files, and checks that a transfer ends
 * with either its whole body or an error text. A transfer moves on only while frames are stepped,
 * so the tests start one with Get, drive it with Await and then read the result. The picture test
 * goes on to decode what came back into a Sprite.
 */
#include "platform/web/web_request.h"

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/engine_fixture.h"
#include "support/loopback_http_server.h"

namespace sf {
namespace {

// A plain w × h picture with all four channels at 200. The writer hands its output to the
// callback, which appends it to `out`, so the string is complete once the call returns.
std::string Png(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

class WebRequestTest : public test::EngineTest {
  protected:
    // Steps frames (as the game does) until the transfer ends or `seconds` of wall time pass.
    bool Await(const std::shared_ptr<WebRequest>& r, double seconds = 5.0) {
        // Measured in wall time, since a real transfer does not follow the game's clock. The short
        // sleep gives the server time to answer between frames.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!r->isDone() && std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r->isDone();
    }
    test::LoopbackHttpServer server;
};

TEST_F(WebRequestTest, TransfersEndWithTheBodyOrAnErrorTextAndNeverHalfABody) {
    server.Set("/list.txt", {200, "<catalog/>"});
    server.Set("/missing.txt", {404, "<html><body>Error 404</body></html>", "text/html"});
    server.Set("/slow.txt", {200, std::string(1000, 'x'), "text/plain", true});
    // 300 × 1024 = 307200 bytes, over the limit of 256 × 1024 = 262144 that the loop below passes
    // in.
    server.Set("/huge.txt", {200, std::string(300 * 1024, 'x')});
    server.Set("/moved.txt", {302, "", "text/plain", false, "/list.txt"});
    char pattern[] = "/tmp/sf-web-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/cached.txt") << "cached list";
    // The same file opens when it is asked for directly, as a later case shows, so what fails here
    // is the redirect from http to file and not the path.
    server.Set("/to-file.txt", {302, "", "text/plain", false, "file://" + dir + "/cached.txt"});

    struct Case {
        std::string url;
        std::string text;   // expected body; empty when an error is expected
        // Some pieces leave out the first letter, so that they match whether or not the message
        // writes it as a capital.
        std::string error;  // a piece of the expected error text
    };
    const Case cases[] = {
        {server.Url("/list.txt"), "<catalog/>", ""},
        {server.Url("/missing.txt"), "", "HTTP status 404"},
        {server.Url("/slow.txt"), "", "timed out"},
        {server.Url("/huge.txt"), "", "larger than the limit of 262144 bytes"},
        {server.Url("/moved.txt"), "<catalog/>", ""},
        {server.Url("/to-file.txt"), "", "rotocol"},  // a web answer may not send us to a file
        {"file://" + dir + "/cached.txt", "cached list", ""},
        {"file://" + dir + "/none.txt", "", "ouldn't"},
        {"ftp://127.0.0.1/x", "", "unsupported address"},
        {"file://etc/passwd", "", "unsupported address"},
    };
    for (const Case& c : cases) {
        // A short timeout only where it is the point, so a busy machine fails nothing else.
        const bool slow = c.url.find("slow") != std::string::npos;
        auto r = WebRequest::Get(c.url, {slow ? 0.5 : 10.0, 256 * 1024});
        ASSERT_TRUE(Await(r)) << c.url;
        // On an error the text must be empty, even when the server sent a body, as it does with
        // the 404.
        EXPECT_EQ(r->text(), c.text) << c.url;
        if (c.error.empty())
            EXPECT_EQ(r->error(), "") << c.url;
        else
            EXPECT_NE(r->error().find(c.error), std::string::npos) << c.url << ": " << r->error();
    }
    EXPECT_EQ(WebRequest::RunningCount(), 0u);
    std::filesystem::remove_all(dir);
}

TEST_F(WebRequestTest, ATransferAdvancesOnlyWhenTheFrameLoopPollsIt) {
    server.Set("/a.txt", {200, "hello"});
    auto r = WebRequest::Get(server.Url("/a.txt"));
    // Long enough for a local answer to arrive, but no frame is stepped, so the request must not
    // be done.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(r->isDone()) << "no thread of its own";
    ASSERT_TRUE(Await(r));
    EXPECT_EQ(r->text(), "hello");
    EXPECT_EQ(r->responseCode(), 200);

    // A transfer dropped by its owner before it ends is taken off the loop.
    auto dropped = WebRequest::Get(server.Url("/a.txt"));
    // r has ended and no longer counts, though it is still held.
    EXPECT_EQ(WebRequest::RunningCount(), 1u);
    dropped.reset();
    EXPECT_EQ(WebRequest::RunningCount(), 0u);
    // Frames after the drop must run without touching the transfer that is gone.
    Step(3);
}

TEST_F(WebRequestTest, PicturesDecodeWhateverTheirFormatAndBadOnesSayWhy) {
    server.Set("/icon.png", {200, Png(33, 20), "image/png"});
    // The PNG signature and header take the first 33 bytes, so 40 keep a valid size but lose the
    // pixels.
    server.Set("/broken.png", {200, Png(33, 20).substr(0, 40), "image/png"});
    server.Set("/text.png", {200, "<html>oops</html>", "image/png"});
    std::string tooBig = Png(1, 1);  // the header claims 5000 x 1 pixels
    // Bytes 16 to 19 hold the width, highest byte first: 0x1388 = 5000.
    tooBig[16] = 0, tooBig[17] = 0, tooBig[18] = 0x13, tooBig[19] = static_cast<char>(0x88);
    server.Set("/big.png", {200, tooBig, "image/png"});

    auto good = WebRequest::Get(server.Url("/icon.png"));
    ASSERT_TRUE(Await(good));
    Sprite s;
    std::string why;
    ASSERT_TRUE(good->DecodePicture(s, why)) << why;
    EXPECT_EQ(s.width, 33);
    EXPECT_EQ(s.height, 20);
    EXPECT_EQ(s.pixels.size(), 33u * 20u * 4u);

    // The last path was never set on the server, so that request has no picture to decode.
    for (const char* path : {"/broken.png", "/text.png", "/big.png", "/nothing-here.png"}) {
        auto r = WebRequest::Get(server.Url(path));
        ASSERT_TRUE(Await(r)) << path;
        // A new Sprite for each path, so pixels found in it could only come from this failed
        // decode.
        Sprite bad;
        why.clear();
        EXPECT_FALSE(r->DecodePicture(bad, why)) << path;
        EXPECT_FALSE(why.empty()) << path;
        EXPECT_TRUE(bad.pixels.empty()) << path;
    }
}

}  // namespace
}  // namespace sf
