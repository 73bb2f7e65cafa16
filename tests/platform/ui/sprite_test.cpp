// Pictures by resource path: size from the file's header, one warning per missing or broken
// file (the path is kept), the pixel decoder hook, and pictures in template fields.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/resources.h"
#include "ui_fixture.h"

namespace sf::test {
namespace {

// A 2 × 3 red PNG.
const std::vector<uint8_t> kRedPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb9,
    0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x30, 0x18, 0x00, 0xa1, 0x79, 0x0b, 0xf5, 0x4d, 0xc4,
    0x9a, 0x07, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Gives each test a real asset folder with one good picture and two damaged ones, and points
// Application at it. Pictures are then loaded by path through Sprites::Load or through a sprite
// field in a template, and the log is read to count warnings. The decoder and the assets path are
// global, so TearDown has to put both back.
class SpriteTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        dir_ =
            std::filesystem::temp_directory_path() / ("sf_sprites_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Sprites");
        Write("Sprites/Red.png", kRedPng);
        Write("Sprites/Broken.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
        // A PNG stores its width in bytes 16 to 19 and its height in bytes 20 to 23, so a file of
        // 20 bytes has the right signature but ends before the height.
        Write("Sprites/Cut.png", {kRedPng.begin(), kRedPng.begin() + 20});
        Application::SetAssetsPath(dir_.string());
    }
    void TearDown() override {
        // Cleared so that a decoder installed by one test does not fill pixels in the next, where
        // hasPixels() is expected to be false.
        Sprites::SetDecoder(nullptr);
        Application::SetAssetsPath("");
        std::filesystem::remove_all(dir_);
        UITest::TearDown();
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before a test loads it.
        std::ofstream(dir_ / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::path dir_;
};

TEST_F(SpriteTest, PicturesLoadByPathAndBadFilesWarnOnce) {
    struct Case {
        const char* path;
        int width, height;
        const char* warning;  // nullptr: loads
    };
    // The first two rows name the same file: the extension may be left out.
    const Case cases[] = {
        {"Sprites/Red", 2, 3, nullptr},
        {"Sprites/Red.png", 2, 3, nullptr},
        {"Sprites/Missing", 0, 0, "Sprite 'Sprites/Missing': no picture file"},
        {"Sprites/Broken", 0, 0, "Sprites/Broken.png is not a PNG picture"},
        {"Sprites/Cut", 0, 0, "Sprites/Cut.png is not a PNG picture"},
    };
    for (const Case& k : cases) {
        // The second attempt at a bad path must still return null but add no line, so the failure
        // has to be remembered from the first. The log is emptied before each attempt to count
        // them apart.
        for (int attempt = 0; attempt < 2; ++attempt) {
            log->lines.clear();
            SpritePtr s = Sprites::Load(k.path);
            if (!k.warning) {
                ASSERT_NE(s, nullptr) << k.path;
                EXPECT_EQ(s->width, k.width);
                EXPECT_EQ(s->height, k.height);
                EXPECT_FALSE(s->hasPixels()) << "no decoder installed";
                EXPECT_TRUE(log->lines.empty());
            } else {
                EXPECT_EQ(s, nullptr) << k.path;
                EXPECT_EQ(log->lines.size(), attempt == 0 ? 1u : 0u) << k.path;
                if (attempt == 0) {
                    EXPECT_TRUE(log->Contains(k.warning)) << log->lines[0].text;
                }
            }
        }
    }
    EXPECT_EQ(Sprites::Load(""), nullptr);
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(SpriteTest, PictureFieldsLoadFromTemplatesAndKeepTheirPath) {
    Object* proto = Resources::LoadFromText(
        R"({"children": [{"name": "Archer", "components": [{"type": "Image", "sprite": "Sprites/Red"}]},
                         {"name": "Locked", "components": [{"type": "Image", "sprite": "Sprites/Lock"}]},
                         {"name": "Blank", "components": [{"type": "Image", "sprite": null}]}]})",
        "pictures");
    ASSERT_NE(proto, nullptr);
    Object* o = Instantiate(proto);
    auto image = [o](const char* n) {
        return o->transform().Find(n)->gameObject().GetComponent<Image>();
    };
    // Three states of a picture field: true when the picture loaded, false with its path kept when
    // the file is missing, and empty() when the template gave null.
    ASSERT_TRUE(image("Archer")->sprite);
    EXPECT_EQ(image("Archer")->sprite->width, 2);
    EXPECT_FALSE(image("Locked")->sprite);
    EXPECT_EQ(image("Locked")->sprite.path(), "Sprites/Lock");
    EXPECT_TRUE(image("Blank")->sprite.empty());

    const std::string lockedSprite = "Sprites/Red";  // how game code hands over a picture
    // Assigning a plain string loads the picture. The same path gives the same Sprite object as
    // Archer's, not a second copy.
    image("Locked")->sprite = lockedSprite;
    EXPECT_EQ(image("Locked")->sprite.get(), image("Archer")->sprite.get()) << "cached";

    // A value of the wrong type fails the whole template, unlike a missing file, which leaves just
    // the field without a picture.
    EXPECT_EQ(Resources::LoadFromText(R"({"components": [{"type": "Image", "sprite": 3}]})", "bad"),
              nullptr);
    EXPECT_TRUE(log->Contains("expected a picture path"));
}

TEST_F(SpriteTest, AnInstalledDecoderFillsThePixels) {
    Sprites::SetDecoder([](const std::vector<uint8_t>& file, Sprite& out, std::string& err) {
        // Checks that the decoder is handed the complete file and not just the header that was
        // read for the size.
        if (file.size() != kRedPng.size()) {
            err = "unexpected file";
            return false;
        }
        out.width = 2;
        out.height = 3;
        // Four bytes per pixel: 2 × 3 × 4 = 24.
        out.pixels.assign(2 * 3 * 4, 255);
        return true;
    });
    SpritePtr s = Sprites::Load("Sprites/Red");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixels.size(), 24u);

    Sprites::SetDecoder([](const std::vector<uint8_t>&, Sprite&, std::string& err) {
        err = "corrupt data";
        return false;
    });
    // A decoder that fails does not make the load fail: the sprite comes back without pixels, and
    // the decoder's own message ends up in the log.
    s = Sprites::Load("Sprites/Red");  // a new decoder drops what the old one made
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 2) << "the header's size is kept";
    EXPECT_FALSE(s->hasPixels());
    EXPECT_TRUE(log->Contains("could not be decoded: corrupt data"));
}

TEST_F(SpriteTest, PicturesMadeInCodeMustHoldTheirPixels) {
    // A 2 × 2 picture needs 2 × 2 × 4 = 16 bytes. The next calls are refused for holding 15, one
    // too few, and for a width of 0.
    SpritePtr icon = Sprite::Create("icon", 2, 2, std::vector<uint8_t>(16, 0), {0.0f, 0.0f});
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SpriteRef(icon).path(), "icon");
    EXPECT_EQ(Sprite::Create("short", 2, 2, std::vector<uint8_t>(15, 0)), nullptr);
    EXPECT_EQ(Sprite::Create("empty", 0, 4, {}), nullptr);
    // One line for each refusal, which also shows that the valid picture logged nothing.
    EXPECT_EQ(log->lines.size(), 2u);
}

}  // namespace
}  // namespace sf::test
