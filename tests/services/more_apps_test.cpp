/*
 * Runs the more-apps button against a local HTTP server and checks what it downloads, caches,
 * refuses and finally shows. A test sets the server's replies and the fake day, then enables the
 * button, which reads the list from the network or the data folder, then the icon, and ends with
 * either the downloaded or a built-in picture. Transfers take real time, so the tests step frames
 * until the button is visible. The list is fetched only if the stored XML_DAY differs from the
 * current day, which is why cases that need a fresh list change one or the other.
 */
#include "services/more_apps_button.h"

#include <stb/stb_image_write.h>

#include <chrono>
#include <thread>

#include "platform/core/calendar.h"
#include "platform/web/web_request.h"
#include "services/more_apps_list.h"
#include "services/services_fixture.h"
#include "support/loopback_http_server.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// Makes a plain picture by filling each byte, alpha included, with 180 and encoding it in memory
// as PNG or BMP. Tests cut the result short to get a file that starts correctly but does not
// decode.
std::string Picture(int w, int h, bool png = true) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 180);
    std::string out;
    // The lambda captures nothing, so it converts to the plain function pointer stb wants; the
    // target string travels through ctx. It appends because the encoder may deliver its output in
    // several pieces.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
    };
    if (png)
        stbi_write_png_to_func(sink, &out, w, h, 4, rgba.data(), w * 4);
    else
        stbi_write_bmp_to_func(sink, &out, w, h, 4, rgba.data());
    return out;
}

// Builds a list with one app and one chance. The address is inserted without escaping, so it must
// not contain XML special characters such as an ampersand.
std::string List(const std::string& iconUrl, const std::string& chance) {
    return "<catalog><app><link>market://details?id=org.example.other</link><image>" + iconUrl +
           "</image></app><chance>" + chance + "</chance></catalog>";
}

// Holds one server and at most one button per test. The button survives Disable and Enable, so a
// test can replay later visits to the menu with the same component and the same data folder.
class MoreAppsTest : public test::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Reachability and the date are faked so that neither the machine's network state nor the
        // real day decides whether the list is fetched. Both are global and are cleared again in
        // TearDown.
        NetworkReachability::Override(true);
        Calendar::SetFakeDay(5);
        listUrl = server.Url("/MoreAppsIcons/MoreApps001.txt");
    }
    void TearDown() override {
        NetworkReachability::ClearOverride();
        Calendar::ClearFake();
        ServicesTest::TearDown();
    }
    // A menu button with two built-in pictures; enabling it starts the procedure.
    MoreAppsButton* Enable() {
        // Built on the first call only; later calls just activate the same object again, which
        // starts the procedure anew.
        if (!button) {
            Object* o = Object::Create("More Apps");
            // Kept inactive while it is wired, so the procedure cannot start before the pictures,
            // links and list address are set.
            o->SetActive(false);
            auto* image = o->AddComponent<Image>();
            button = o->AddComponent<MoreAppsButton>();
            button->_image = image;
            for (int i = 0; i < 2; ++i)
                button->_sprites.push_back(
                    SpriteRef(Sprite::Create("builtin" + std::to_string(i), 64, 64, {})));
            button->_urls = {"https://example.org/game0", "https://example.org/game1"};
            button->xmlUrl = listUrl;
        }
        button->gameObject().SetActive(true);
        return button;
    }
    void Disable() { button->gameObject().SetActive(false); }
    // The canvas group is not assigned by the fixture, so it may still be null here; that counts
    // as hidden.
    bool Shown() const { return button->_canvasGroup && button->_canvasGroup->alpha == 1.0f; }
    // Steps frames as the game does until the button shows a picture (false after 5 s).
    bool AwaitShown() {
        // The limit uses the real clock because the transfer does. The short sleep gives the
        // server time to answer instead of racing through thousands of frames.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!Shown() && std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Shown();
    }
    // Steps until no transfer runs and `seconds` of game time have passed after that.
    void Settle(float seconds = 1.0f) {
        // After five real seconds the wait gives up and steps the game time anyway, so a hanging
        // transfer shows up in the checks that follow, not as a test that never ends.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (WebRequest::RunningCount() > 0 && std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        StepSeconds(seconds);
    }
    // Both conditions matter: the press must lead to the downloaded link, and the visible sprite
    // must be the very object that was downloaded, not one that looks alike.
    bool ShowsDownloaded() const {
        return button->_usesDownloadedLink &&
               button->_image->sprite.shared() == button->_downloadedSprite;
    }
    // A file that does not exist reads as an empty string.
    std::string Cached(const std::string& name) const {
        std::ifstream in(dataDir + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    test::LoopbackHttpServer server;
    std::string listUrl;
    MoreAppsButton* button = nullptr;
};

TEST_F(MoreAppsTest, TheListIsFetchedOnceADayAndTheListAndIconsAreKeptInTheDataFolder) {
    // Served as a BMP under a ".jpg" name, cached as PNG under the address's last segment.
    server.Set("/icons/tower.jpg", {200, Picture(48, 48, false), "image/bmp"});
    // The query ?v=2 must not become part of the cache name: the file is looked for as tower.jpg.
    const std::string list = List(server.Url("/icons/tower.jpg?v=2"), "1");
    server.Set("/MoreAppsIcons/MoreApps001.txt", {200, list});

    Enable();
    EXPECT_FALSE(Shown()) << "hidden until a picture is chosen";
    ASSERT_TRUE(AwaitShown());
    ASSERT_TRUE(ShowsDownloaded());
    EXPECT_EQ(button->_downloadedSprite->width, 48);
    EXPECT_EQ(button->_downloadedSprite->pivot, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(Cached("MoreApps001.txt"), list);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(Cached("tower.jpg").substr(1, 3), "PNG");
    // The day of the last fetch is stored; while it equals today's day the cached list is used.
    EXPECT_EQ(PlayerPrefs::GetInt("XML_DAY"), 5);
    EXPECT_EQ(MoreAppsButton::Instance.get(), button);
    EXPECT_TRUE(log->Contains("MOREAPPS DownloadXML !WWWHasError = True"));

    button->OnPressMoreApps();
    EXPECT_EQ(Application::lastOpenedURL(), "market://details?id=org.example.other");
    EXPECT_EQ(Analytics::events.back(), "MOREAPPS OnPressMoreApps");

    // The same day: the cached list and the cached icon, no download.
    Disable();
    Enable();
    ASSERT_TRUE(AwaitShown());
    EXPECT_TRUE(log->Contains("MOREAPPS DownloadXMLHDD"));
    EXPECT_TRUE(log->Contains("MOREAPPS LoadIconFromHDD Success"));
    EXPECT_TRUE(ShowsDownloaded());
    // Still one hit each, from the first enable, so the second one was served from the data
    // folder.
    EXPECT_EQ(server.Hits("/MoreAppsIcons/MoreApps001.txt"), 1);
    EXPECT_EQ(server.Hits("/icons/tower.jpg"), 1);

    // The next day the list comes again; the icon is still in the cache. Only the day of the
    // month counts, so the same day of another month is "today" as well.
    Calendar::SetFakeDay(6);
    Disable();
    Enable();
    ASSERT_TRUE(AwaitShown());
    EXPECT_EQ(server.Hits("/MoreAppsIcons/MoreApps001.txt"), 2);
    EXPECT_EQ(server.Hits("/icons/tower.jpg"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("XML_DAY"), 6);

    // A cached icon that no longer decodes is dropped, so the next enable fetches it again
    // instead of failing on the same file every day.
    WriteFile("tower.jpg", Picture(48, 48).substr(0, 60));
    Disable();
    Enable();
    ASSERT_TRUE(AwaitShown());
    Settle(0.1f);
    EXPECT_TRUE(log->Contains("MOREAPPS LoadIconFromHDD error"));
    EXPECT_FALSE(ShowsDownloaded());
    EXPECT_FALSE(fs::exists(dataDir + "/tower.jpg"));
    Disable();
    Enable();
    ASSERT_TRUE(AwaitShown());
    Settle(0.1f);
    EXPECT_TRUE(ShowsDownloaded());
    // One hit came from the very first enable and the second from this one. The enable that found
    // the damaged file only deleted it and showed a built-in picture.
    EXPECT_EQ(server.Hits("/icons/tower.jpg"), 2);
    EXPECT_EQ(Cached("tower.jpg").substr(1, 3), "PNG");
}

// The two limits differ by one pixel: an icon is kept from width 32 on but shown only from 33 on.
// The height of 40 is the same throughout and plays no part.
TEST_F(MoreAppsTest, IconsNarrowerThan32AreDroppedAnd32IsKeptButNotShown) {
    struct Case {
        int width;
        bool shown, cached;
    };
    for (const Case c : {Case{31, false, false}, Case{32, false, true}, Case{33, true, true}}) {
        const std::string path = "/icons/w" + std::to_string(c.width) + ".png";
        server.Set(path, {200, Picture(c.width, 40), "image/png"});
        server.Set("/MoreAppsIcons/MoreApps001.txt", {200, List(server.Url(path), "1")});
        // Gives the days 11, 12 and 13, none of them the fixture's 5, so each case fetches its own
        // list.
        Calendar::SetFakeDay(c.width - 20);  // a new day for each case
        if (button) Disable();
        Enable();
        ASSERT_TRUE(AwaitShown()) << c.width;
        Settle(0.1f);
        EXPECT_EQ(ShowsDownloaded(), c.shown) << c.width;
        // Cutting six characters removes "/icons" and leaves for example "/w31.png", whose slash
        // joins it to the data folder.
        EXPECT_EQ(fs::exists(dataDir + path.substr(6)), c.cached) << c.width;
    }
    // A narrow icon found in the cache (an older download) is deleted, so it comes again.
    WriteFile("w31.png", Picture(31, 40));
    Calendar::SetFakeDay(1);
    server.Set("/MoreAppsIcons/MoreApps001.txt", {200, List(server.Url("/icons/w31.png"), "1")});
    Disable();
    Enable();
    ASSERT_TRUE(AwaitShown());
    Settle(0.1f);
    // The picture decodes, so success is logged, yet it is too narrow and its file is deleted all
    // the same.
    EXPECT_TRUE(log->Contains("MOREAPPS LoadIconFromHDD Success"));
    EXPECT_FALSE(fs::exists(dataDir + "/w31.png"));

    // With chance 0 a good icon is never shown; the press opens the shown built-in's link.
    Calendar::SetFakeDay(2);
    // The icon w33.png is already cached from the loop above and wide enough, so only the chance
    // of 0 can keep it from being shown.
    server.Set("/MoreAppsIcons/MoreApps001.txt", {200, List(server.Url("/icons/w33.png"), "0")});
    Disable();
    Enable();
    ASSERT_TRUE(AwaitShown());
    Settle(0.1f);
    EXPECT_FALSE(button->_usesDownloadedLink);
    // The index is compared with the picture rather than with a fixed number, as either built-in
    // may be chosen. The link opened below must belong to that same index.
    EXPECT_EQ(button->_image->sprite, button->_sprites[button->_index]);
    button->OnPressMoreApps();
    EXPECT_EQ(Application::lastOpenedURL(), button->_urls[button->_index]);
}

// Whatever goes wrong, the button falls back to a built-in picture and the cached list from an
// earlier day stays as it was.
TEST_F(MoreAppsTest, BadAnswersFallBackToABuiltInPictureAndOverwriteNothing) {
    // The server has no reply for old.png, so even where the old list is used its icon cannot
    // appear and a built-in picture is still expected.
    const std::string oldList = List(server.Url("/icons/old.png"), "1");
    server.Set("/icons/broken.png", {200, Picture(40, 40).substr(0, 60), "image/png"});
    using Reply = test::LoopbackHttpServer::Reply;
    // One bad answer and its traces. An xmlDay of 4 means the transfer itself failed and the
    // stored day is untouched, so the list is still due. A value of 5 means an answer arrived and
    // the day counts as done, even if its content was then rejected.
    struct Case {
        const char* name;
        Reply list;
        int xmlDay;  // "XML_DAY" afterwards
        const char* logged;
    };
    const Case cases[] = {
        {"status 404", Reply{404, "<html><body>Not Found</body></html>"}, 4,
         "MOREAPPS DownloadXML error: HTTP status 404"},
        {"error page", Reply{200, "<html><body>Error</body></html>"}, 5,
         "MOREAPPS the list looks like an error page"},
        {"never ends", Reply{200, oldList, "text/plain", true}, 4, "timed out"},
        {"huge", Reply{200, std::string(5000, ' ') + oldList}, 4, "larger than the limit"},
        {"malformed", Reply{200, "<catalog><app><link>x</link></catalog>"}, 5,
         "MOREAPPS the list is not well-formed XML"},
        {"broken picture", Reply{200, List(server.Url("/icons/broken.png"), "1")}, 5,
         "MOREAPPS DownloadIcon error: picture does not decode"},
        {"missing picture", Reply{200, List(server.Url("/icons/none.png"), "1")}, 5,
         "MOREAPPS DownloadIcon error: HTTP status 404"},
    };
    for (const Case& c : cases) {
        WriteFile("MoreApps001.txt", oldList);
        // Yesterday's day with today at 5 forces a fetch in each case, whatever the case before it
        // stored.
        PlayerPrefs::SetInt("XML_DAY", 4);
        server.Set("/MoreAppsIcons/MoreApps001.txt", c.list);
        // A short timeout only where it is the point, so a busy machine fails nothing else.
        const char* timeout = c.list.stall ? "0.3" : "10";
        // The limit of 4096 bytes leaves room for the ordinary lists, while the 5000 spaces in
        // front of the huge one exceed it.
        WriteFile(
            "Services.json",
            std::string(R"({"web": {"listMaxBytes": 4096, "timeoutSeconds": )") + timeout + "}}");
        log->lines.clear();
        if (button) Disable();
        Enable();
        ASSERT_TRUE(AwaitShown()) << c.name;
        EXPECT_FALSE(button->_usesDownloadedLink) << c.name;
        EXPECT_EQ(button->_image->sprite, button->_sprites[button->_index]) << c.name;
        EXPECT_TRUE(log->Contains(c.logged)) << c.name;
        EXPECT_EQ(PlayerPrefs::GetInt("XML_DAY"), c.xmlDay) << c.name;
        // A transfer counts as failed exactly where the stored day stays at 4; the content errors
        // still log True here.
        const bool transferFailed = c.xmlDay == 4;
        EXPECT_TRUE(log->Contains(std::string("MOREAPPS DownloadXML !WWWHasError = ") +
                                  (transferFailed ? "False" : "True")))
            << c.name;
        // Both cases with "picture" in their name carry a valid list that rightly replaces the
        // cached one; only the others must leave the old list in place. A new case has to follow
        // this naming.
        const bool goodList = std::string(c.name).find("picture") != std::string::npos;
        if (!goodList) {
            EXPECT_EQ(Cached("MoreApps001.txt"), oldList) << c.name;
        }
        EXPECT_FALSE(fs::exists(dataDir + "/broken.png")) << c.name;
        EXPECT_FALSE(fs::exists(dataDir + "/none.png")) << c.name;
    }
}

// The last part of an icon address becomes a file name in the data folder. Refused here are
// dot-dot, an empty name, names the game itself uses, a hidden name, a file address and an
// overlong name of 204 characters. Each refusal must end in a built-in picture.
TEST_F(MoreAppsTest, AnIconAddressThatWouldLeaveTheDataFolderOrHitTheGamesFilesIsRefused) {
    // A place beside the data folder, where a file would appear only if something were written
    // outside it.
    const std::string outside = fs::path(dataDir).parent_path() / "sf-evil.png";
    server.Set("/evil.png", {200, Picture(40, 40), "image/png"});
    const std::string cases[] = {
        server.Url("/icons/.."),
        server.Url("/icons/"),
        server.Url("/prefs.sqlite3"),
        server.Url("/Services.json"),
        server.Url("/x/MoreApps001.txt"),
        server.Url("/.hidden"),
        "file://" + outside,
        server.Url("/" + std::string(200, 'a') + ".png"),
    };
    int day = 1;
    for (const std::string& icon : cases) {
        server.Set("/MoreAppsIcons/MoreApps001.txt", {200, List(icon, "1")});
        // A new day per case, 1 to 8, makes the button fetch the list that names the next address.
        Calendar::SetFakeDay(day++);
        log->lines.clear();
        if (button) Disable();
        Enable();
        ASSERT_TRUE(AwaitShown()) << icon;
        EXPECT_TRUE(log->Contains("MOREAPPS the icon address is refused")) << icon;
        EXPECT_FALSE(button->_usesDownloadedLink) << icon;
    }
    EXPECT_FALSE(fs::exists(outside));
    // One of the addresses ends in MoreApps001.txt, the list's own cache name, so an accepted icon
    // would have overwritten it.
    EXPECT_EQ(Cached("MoreApps001.txt").find("<catalog>"), 0u) << "the list itself is intact";
    // Nothing in this test writes the settings file, so its presence would mean an icon was stored
    // under that name.
    EXPECT_FALSE(fs::exists(dataDir + "/Services.json"));

    struct Name {
        const char* url;
        const char* name;  // empty: refused
    };
    // The query and fragment are cut off before the last segment is taken. Percent codes are not
    // decoded, so x%2F..%2Fy stays a single harmless-looking name with no real slash in it, while
    // a backslash is refused outright.
    for (const Name n : {Name{"https://h/a/b/icon.png?x=1#y", "icon.png"},
                         Name{"https://h/a/x%2F..%2Fy", "x%2F..%2Fy"}, Name{"https://h/a/..", ""},
                         Name{"https://h", ""}, Name{"https://h/a/.", ""},
                         Name{"https://h/a\\b", ""}, Name{"https://h/prefs.sqlite3-journal", ""}}) {
        std::string why;
        EXPECT_EQ(CacheFileName(n.url, why), n.name) << n.url;
        // Exactly one of the two results is filled: a name on success or a reason on refusal.
        EXPECT_EQ(why.empty(), *n.name != 0) << n.url;
    }
}

TEST_F(MoreAppsTest, WithoutANetworkTheBuiltInPictureShowsAtOnce) {
    NetworkReachability::Override(false);
    server.Set("/MoreAppsIcons/MoreApps001.txt", {200, List(server.Url("/i.png"), "1")});
    Enable();
    // Checked without a single step, so the picture must appear during the activation itself. The
    // list on the server is valid, and the zero hits below prove it was not asked for.
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(button->_usesDownloadedLink);
    Settle(0.2f);
    EXPECT_EQ(server.Hits("/MoreAppsIcons/MoreApps001.txt"), 0);
}

TEST_F(MoreAppsTest, TheListsChanceReadsAsANumberOrZero) {
    struct Case {
        const char* text;
        double chance;
    };
    // Spaces around the number are ignored and exponents work, but a decimal comma spoils the
    // whole text: "0,5" gives 0.
    for (const Case c : {Case{"0.5", 0.5}, Case{" 1 ", 1.0}, Case{"0,5", 0.0}, Case{"", 0.0},
                         Case{"half", 0.0}, Case{"1e-1", 0.1}})
        EXPECT_DOUBLE_EQ(ParseChance(c.text), c.chance) << c.text;

    MoreAppsList list;
    std::string why;
    // Entries are read by position, not by tag name: the first child of an app is the store link
    // and the last one the icon. The middle entry is skipped, and a lone child serves as both.
    ASSERT_TRUE(MoreAppsList::Parse(
        "<root><catalog><app><a>store</a><b>mid</b><c>icon</c></app><app><only>one</only></app>"
        "<chance>0.25</chance><chance>0.9</chance></catalog></root>",
        list, why));
    ASSERT_EQ(list.apps.size(), 2u);
    EXPECT_EQ(list.apps[0].storeLink, "store");
    EXPECT_EQ(list.apps[0].imageLink, "icon");
    EXPECT_EQ(list.apps[1].storeLink, "one");
    EXPECT_EQ(list.apps[1].imageLink, "one");
    EXPECT_DOUBLE_EQ(list.chance, 0.25) << "the first chance entry counts";
    EXPECT_FALSE(MoreAppsList::Parse("<catalog><app>", list, why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace sf
