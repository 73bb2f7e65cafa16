// Templates: loading fields of every kind, nesting, copying with inner references remapped,
// and one clear log line (and no leftovers) for every kind of bad file.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Turns JSON text into prototype trees, copies them, and checks both the resulting objects and the
// log. TemplateUnit, TemplateWeapon and the nested Loadout cover the kinds of field a template can
// hold; their Describe methods tie the JSON names to members, defaults and limits. Tests hand text
// to Resources::LoadFromText, or write files below a temporary assets folder and go through
// Resources::Load, then pass the prototype to Instantiate. Bad input has to give a null result,
// with the captured log lines there to compare.
enum class Team { Blue, Red, Green };
}  // namespace
// Gives the lowest and highest value, 0 and 2, so "team": 3 in a template is refused instead of
// becoming a Team without a name.
SF_ENUM_LIMITS(Team, Blue, Green);
namespace {

// A plain struct, not a component. Its own Describe loads it as a single field and as the item of
// a list.
struct Loadout {
    int arrows = 0;
    float reach = 0;
    Ref<Object> quiver;
    template <class R>
    void Describe(R& r) {
        // The limit itself is allowed: 0 arrows load, -1 is refused.
        r("arrows", arrows).AtLeast(0);
        // The third argument is the default. A template that leaves reach out gets 1.5, not the 0
        // of the member's initialiser.
        r("reach", reach, 1.5f);
        r("quiver", quiver);
    }
};

class TemplateWeapon : public Component {
    SF_COMPONENT(TemplateWeapon)
  public:
    int damage = 0;
    Ref<Object> tip;
    template <class R>
    void Describe(R& r) {
        // The default 7 differs from the initial 0, so a test can tell that Describe supplied it.
        r("damage", damage, 7);
        r("tip", tip);
    }
};
// Lets a template name this class in "type". A name that is not registered is reported as an
// unknown component.
SF_REGISTER(TemplateWeapon);

// Holds the field kinds that the tests need: numbers, flag, text, enum, vectors, rotation, colour,
// struct, lists and references. A new member also needs its line in Describe, because a JSON name
// that Describe does not list is an error.
class TemplateUnit : public Component {
    SF_COMPONENT(TemplateUnit)
  public:
    int lives = 0;
    float speed = 0;
    bool elite = false;
    std::string title;
    Team team = Team::Blue;
    glm::vec3 offset{0};
    // glm's constructor takes w first, so this is the identity rotation.
    glm::quat facing{1, 0, 0, 0};
    Color colour{0};
    std::vector<int> waves;
    std::vector<glm::vec3> path;
    Loadout loadout;
    std::vector<Loadout> squad;
    Ref<Object> target;
    Ref<TemplateWeapon> weapon;
    std::vector<Ref<Object>> markers;
    Ref<Object> prefab;
    // Stays at -1 until Awake runs. It is left out of Describe, so a template cannot set it.
    int livesSeenInAwake = -1;

    template <class R>
    void Describe(R& r) {
        r("lives", lives);
        // The upper limit is inclusive: 100 loads, while 250 and -1 are refused with the field's
        // name.
        r("speed", speed).AtLeast(0).AtMost(100);
        r("elite", elite);
        r("title", title);
        r("team", team);
        r("offset", offset);
        // A quaternion here, but three angles in degrees in the JSON: [0, 90, 0] turns (0, 0, 1)
        // into (1, 0, 0).
        r("facing", facing);
        r("colour", colour);
        r("waves", waves);
        r("path", path);
        r("loadout", loadout);
        r("squad", squad);
        r("target", target);
        r("weapon", weapon);
        r("markers", markers);
        r("prefab", prefab);
    }
    // Keeps the value that lives has at this moment. A copy showing 60 proves that its fields were
    // filled before Awake.
    void Awake() override { livesSeenInAwake = lives; }
};
SF_REGISTER(TemplateUnit);

// One unit with a bow (and its tip) and an inactive quiver; references point all over it.
constexpr const char* kArcher = R"({
  "name": "Archer", "tag": "Knight", "layer": 3,
  "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [{
    "type": "TemplateUnit", "lives": 60, "speed": 2.5, "elite": true, "title": "Sir", "team": 2,
    "offset": [1, 0, -1], "facing": [0, 90, 0], "colour": [1, 0.5, 0],
    "waves": [3, 1, 2], "path": [[0, 0, 0], [1, 0, 1]],
    "loadout": {"arrows": 12, "reach": 30.5, "quiver": {"ref": "Quiver"}},
    "squad": [{"arrows": 1, "reach": 2}, {"arrows": 2, "reach": 4}],
    "target": {"ref": "Bow/Tip"}, "weapon": {"ref": "Bow"},
    "markers": [{"ref": ""}, {"ref": "Quiver"}, null]
  }],
  "children": [
    {"name": "Bow", "position": [0, 1, 0],
     "components": [{"type": "TemplateWeapon", "tip": {"ref": "Bow/Tip"}}],
     "children": [{"name": "Tip", "position": [0, 0, 1]}]},
    {"name": "Quiver", "active": false,
     "components": [{"type": "TemplateWeapon", "enabled": false, "damage": 1}]}
  ]
})";

// Leaves room for float rounding after rotation and scaling.
constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
    // A NaN distance compares false and therefore counts as a failure.
    if (glm::length(a - b) < kEps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Puts every captured line on a row of its own, for the failure messages of tests that expect no
// line or just one.
std::string Dump(const LogCapture& log) {
    std::string out;
    for (auto& l : log.lines) out += "\n  " + l.text;
    return out;
}

// Looks up a path that starts below root, such as "Bow/Tip", without root's own name. The result
// is null when nothing is there, so a caller that uses it directly depends on the path being
// right.
Object* At(Object* root, const char* path) {
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

class TemplateTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/sf-templates-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        Application::SetAssetsPath(dir_);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The path is reset before the folder is removed, so the assets path never names a deleted
        // directory.
        Application::SetAssetsPath("");
        std::filesystem::remove_all(dir_);
    }
    // Gets the file name from Resources::FilePath, so the text lands where Load will look for the
    // same path.
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path file = Resources::FilePath(path);
        // An ofstream does not create folders. Without this line a path such as Tests/Bow would
        // fail to open and write nothing, with no message.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before a Load reads it.
        std::ofstream(file) << text;
    }
    size_t Errors() {
        size_t n = 0;
        // The comparison adds 1 for an error and 0 for any other level.
        for (auto& l : log->lines) n += l.level == LogLevel::Error;
        return n;
    }
    std::string dir_;
};

// Each copy's (or the prototype's own) references point inside that same tree.
void ExpectSelfContained(Object* root) {
    SCOPED_TRACE(root->isPrototype() ? "prototype" : "copy");
    auto* unit = root->GetComponent<TemplateUnit>();
    // A failed ASSERT leaves only this helper. The calling test carries on with its next line.
    ASSERT_NE(unit, nullptr);
    Object* bow = At(root, "Bow");
    Object* tip = At(root, "Bow/Tip");
    Object* quiver = At(root, "Quiver");
    ASSERT_TRUE(bow && tip && quiver);
    EXPECT_EQ(unit->target.get(), tip);
    EXPECT_EQ(unit->weapon.get(), bow->GetComponent<TemplateWeapon>());
    EXPECT_EQ(bow->GetComponent<TemplateWeapon>()->tip.get(), tip);
    EXPECT_EQ(unit->loadout.quiver.get(), quiver);
    // A JSON null keeps its place in the list as an empty reference, so three entries are expected
    // and not two.
    ASSERT_EQ(unit->markers.size(), 3u);
    EXPECT_EQ(unit->markers[0].get(), root);
    EXPECT_EQ(unit->markers[1].get(), quiver);
    EXPECT_FALSE(unit->markers[2]);
}

TEST_F(TemplateTest, FieldsOfEveryKindLoadIntoAPrototypeKeptOutOfTheScene) {
    Object* proto = Resources::LoadFromText(kArcher, "archer");
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(log->lines.empty());
    EXPECT_TRUE(proto->isPrototype());
    EXPECT_EQ(Object::Find("Archer"), nullptr);
    // The template has built four objects, yet the count stays at zero because prototypes are not
    // part of the world.
    EXPECT_EQ(World::ObjectCount(), 0u);

    EXPECT_EQ(proto->tag(), "Knight");
    EXPECT_EQ(proto->layer(), 3);
    EXPECT_TRUE(Near(proto->transform().localPosition(), {1, 2, 3}));
    // A turn of 90 degrees about y takes forward from +z to +x.
    EXPECT_TRUE(Near(proto->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(proto->transform().localScale(), {2, 2, 2}));
    EXPECT_FALSE(At(proto, "Quiver")->activeSelf());

    auto* u = proto->GetComponent<TemplateUnit>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->livesSeenInAwake, -1) << "a prototype is never awoken";
    EXPECT_EQ(u->lives, 60);
    EXPECT_FLOAT_EQ(u->speed, 2.5f);
    EXPECT_TRUE(u->elite);
    EXPECT_EQ(u->title, "Sir");
    // The template says 2, the highest value in the enum's limits.
    EXPECT_EQ(u->team, Team::Green);
    EXPECT_TRUE(Near(u->offset, {1, 0, -1}));
    EXPECT_TRUE(Near(u->facing * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_EQ(u->colour, Color(1, 0.5f, 0, 1)) << "a colour without alpha is opaque";
    EXPECT_EQ(u->waves, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(u->path.size(), 2u);
    EXPECT_TRUE(Near(u->path[1], {1, 0, 1}));
    EXPECT_EQ(u->loadout.arrows, 12);
    EXPECT_FLOAT_EQ(u->loadout.reach, 30.5f);
    ASSERT_EQ(u->squad.size(), 2u);
    EXPECT_EQ(u->squad[1].arrows, 2);
    EXPECT_FLOAT_EQ(u->squad[1].reach, 4.0f);
    EXPECT_EQ(At(proto, "Bow")->GetComponent<TemplateWeapon>()->damage, 7) << "Describe's default";
    ExpectSelfContained(proto);
}

TEST_F(TemplateTest, EachCopyGetsTheFieldsAndItsOwnInnerReferences) {
    Object* proto = Resources::LoadFromText(kArcher, "archer");
    ASSERT_NE(proto, nullptr);
    Object* a = Instantiate(proto);
    Object* b = Instantiate(proto);
    ASSERT_TRUE(a && b);
    // This copy is made from a, so its references have to lead into its own tree and not into a's.
    Object* c = Instantiate(a);  // copying a live object works the same way
    for (Object* copy : {a, b, c}) {
        EXPECT_FALSE(copy->isPrototype());
        EXPECT_EQ(copy->name(), "Archer");
        EXPECT_EQ(copy->tag(), "Knight");
        EXPECT_EQ(copy->layer(), 3);
        EXPECT_TRUE(Near(copy->transform().position(), {1, 2, 3}));
        // Bow and Tip add up to (0, 1, 1) below the Archer. Scale 2 makes that (0, 2, 2), the 90
        // degree turn (2, 2, 0), and adding the position (1, 2, 3) gives (3, 4, 3).
        EXPECT_TRUE(Near(At(copy, "Bow/Tip")->transform().position(), {3, 4, 3}));
        auto* u = copy->GetComponent<TemplateUnit>();
        EXPECT_EQ(u->livesSeenInAwake, 60) << "fields are in place before Awake";
        EXPECT_EQ(u->title, "Sir");
        EXPECT_EQ(u->waves, (std::vector<int>{3, 1, 2}));
        EXPECT_EQ(u->squad.size(), 2u);
        EXPECT_EQ(u->loadout.arrows, 12);
        EXPECT_TRUE(Near(u->facing * glm::vec3(0, 0, 1), {1, 0, 0}));
        Object* quiver = At(copy, "Quiver");
        // Switches are copied as well: the quiver was written as inactive and its component as
        // disabled, and both must stay so.
        EXPECT_FALSE(quiver->activeInHierarchy());
        EXPECT_FALSE(quiver->GetComponent<TemplateWeapon>()->enabled());
        ExpectSelfContained(copy);
    }
    EXPECT_NE(a->GetComponent<TemplateUnit>()->target.get(),
              b->GetComponent<TemplateUnit>()->target.get());
    ExpectSelfContained(proto);  // copying left the prototype as it was
    // Three copies of four objects each: Archer, Bow, Tip and Quiver. The prototype is not among
    // them.
    EXPECT_EQ(World::Objects().size(), 12u);
}

TEST_F(TemplateTest, CopyOfPartOfATreeRemapsWhatIsInsideAndKeepsWhatIsOutside) {
    Object* archer = Instantiate(Resources::LoadFromText(kArcher, "archer"));
    ASSERT_NE(archer, nullptr);
    Object* outsider = Object::Create("outsider");
    // Makes the reference leave the tree before the tree is copied again.
    archer->GetComponent<TemplateUnit>()->target = outsider;
    Object* copy = Instantiate(archer);
    // A target outside the copied tree is kept as it is, while the marker that meant the old root
    // now means the new one.
    EXPECT_EQ(copy->GetComponent<TemplateUnit>()->target.get(), outsider);
    EXPECT_EQ(copy->GetComponent<TemplateUnit>()->markers[0].get(), copy);

    // The copied part becomes a tree of its own without a parent, so the tip is now found at "Tip"
    // and no longer at "Bow/Tip".
    Object* bow = Instantiate(At(archer, "Bow"));
    EXPECT_EQ(bow->parent(), nullptr);
    EXPECT_EQ(bow->GetComponent<TemplateWeapon>()->tip.get(), At(bow, "Tip"));
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndStayConsistentWhenCopied) {
    // References are paths from the root of their own file. This file says "Tip" for the object
    // that the Archer file, which nests it, calls "Bow/Tip".
    Write("Tests/Bow", R"({"name": "Bow", "children": [{"name": "Tip", "position": [0, 0, 1]}],
                          "components": [{"type": "TemplateWeapon", "damage": 3, "tip": {"ref": "Tip"}}]})");
    Write("Tests/Arrow", R"({"name": "Arrow"})");
    // The child names a template and adds to it: its position and the damage of 9 apply over what
    // Tests/Bow says, while the tip reference from there stays.
    Write("Tests/Archer", R"({"name": "Archer",
        "components": [{"type": "TemplateUnit", "weapon": {"ref": "Bow"}, "target": {"ref": "Bow/Tip"},
                        "prefab": {"template": "Tests/Arrow"}}],
        "children": [{"template": "Tests/Bow", "position": [0, 1, 0],
                      "components": [{"type": "TemplateWeapon", "damage": 9}]}]})");
    // Uses the Archer twice in one file, so each use needs references to its own bow and not to
    // its neighbour's.
    Write("Tests/Army", R"({"name": "Army", "children": [
        {"template": "Tests/Archer", "name": "Left", "position": [-5, 0, 0]},
        {"template": "Tests/Archer", "name": "Right", "position": [5, 0, 0]}]})");

    Object* army = Instantiate(Resources::Load("Tests/Army"));
    ASSERT_NE(army, nullptr);
    EXPECT_TRUE(log->lines.empty()) << Dump(*log);
    // Loads are cached, so this is the same prototype that the prefab fields received while the
    // army was loading.
    Object* arrowProto = Resources::Load("Tests/Arrow");
    for (const char* side : {"Left", "Right"}) {
        SCOPED_TRACE(side);
        Object* archer = At(army, side);
        ASSERT_NE(archer, nullptr);
        auto* unit = archer->GetComponent<TemplateUnit>();
        auto* weapon = At(archer, "Bow")->GetComponent<TemplateWeapon>();
        ASSERT_TRUE(unit && weapon);
        EXPECT_EQ(weapon->damage, 9);
        EXPECT_EQ(unit->weapon.get(), weapon);
        EXPECT_EQ(unit->target.get(), At(archer, "Bow/Tip"));
        EXPECT_EQ(weapon->tip.get(), At(archer, "Bow/Tip"));
        EXPECT_EQ(unit->prefab.get(), arrowProto) << "a template reference is not copied";
        EXPECT_FALSE(archer->isPrototype());
    }
    // The positions add up along the chain: Right (5, 0, 0), Bow (0, 1, 0) and Tip (0, 0, 1).
    EXPECT_TRUE(Near(At(army, "Right/Bow/Tip")->transform().position(), {5, 1, 1}));
    EXPECT_EQ(Resources::Load("Tests/Bow")->GetComponent<TemplateWeapon>()->damage, 3)
        << "an override changes the nested copy, not the template it came from";
    EXPECT_EQ(Resources::Load("Tests/Army"), Resources::Load("Tests/Army")) << "cached";

    // The field holds a prototype, so it can be instantiated directly. Find then returns the new
    // copy, since prototypes are not found by name.
    Object* arrow = Instantiate(At(army, "Left")->GetComponent<TemplateUnit>()->prefab.get());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(Object::Find("Arrow"), arrow);
}

TEST_F(TemplateTest, InstantiatePlacesTheCopyAtAWorldPositionAndRotation) {
    Object* proto = Resources::LoadFromText(R"({"name": "Tower", "position": [9, 9, 9],
                                    "children": [{"name": "Top", "position": [0, 0, 1]}]})",
                                            "tower");
    ASSERT_NE(proto, nullptr);
    // Without a given position the copy keeps the one from the template.
    EXPECT_TRUE(Near(Instantiate(proto)->transform().position(), {9, 9, 9}));

    Object* placed = Instantiate(proto, {5, 0, 0}, QuatFromEuler({0, 90, 0}));
    EXPECT_TRUE(Near(placed->transform().position(), {5, 0, 0}));
    EXPECT_TRUE(Near(placed->transform().forward(), {1, 0, 0}));
    // Top sits one unit ahead of the tower. After the 90 degree turn ahead means +x, so it lands
    // at 5 + 1 = 6.
    EXPECT_TRUE(Near(At(placed, "Top")->transform().position(), {6, 0, 0}));

    Object* base = Object::Create("Base");
    base->transform().SetPosition({10, 0, 0});
    base->transform().SetEulerAngles({0, 180, 0});
    Object* child = Instantiate(proto, {5, 0, 0}, QuatFromEuler({0, 90, 0}), base);
    EXPECT_EQ(child->parent(), base);
    EXPECT_TRUE(Near(child->transform().position(), {5, 0, 0})) << "the position is a world one";
    EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));
    // From the base at x = 10 the copy lies at -5, and the base's half turn changes the sign. The
    // local value therefore equals the world one only through this choice of numbers.
    EXPECT_TRUE(Near(child->transform().localPosition(), {5, 0, 0}));

    log->lines.clear();
    EXPECT_EQ(Instantiate(nullptr), nullptr);
    EXPECT_EQ(Instantiate(nullptr, {}, {1, 0, 0, 0}), nullptr);
    // One error from each of the two overloads.
    EXPECT_EQ(Errors(), 2u);
}

TEST_F(TemplateTest, EachProblemIsOneLogLineNamingTheFileAndTheProblem) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file at all
        const char* problem;
    };
    // The last text of a case is a fragment that must occur in the log line. Item numbers count
    // from 0, so the "x" in [1, "x"] is item 1.
    const Case cases[] = {
        {"missing file", nullptr, "no such file"},
        {"malformed JSON", R"({"name": "x",)", "malformed JSON"},
        {"not an object", R"([1, 2])", "must be a JSON object"},
        {"unknown component", R"({"components": [{"type": "Catapult"}]})",
         "unknown component 'Catapult'"},
        {"component without type", R"({"components": [{"lives": 3}]})", "without a \"type\""},
        {"unknown field", R"({"components": [{"type": "TemplateUnit", "livez": 3}]})",
         "TemplateUnit has no field 'livez'"},
        {"number expected", R"({"components": [{"type": "TemplateUnit", "lives": "many"}]})",
         "TemplateUnit.lives: expected a number"},
        {"bool expected", R"({"components": [{"type": "TemplateUnit", "elite": 1}]})",
         "TemplateUnit.elite: expected true or false"},
        {"enum expected", R"({"components": [{"type": "TemplateUnit", "team": "red"}]})",
         "TemplateUnit.team: expected an integer"},
        {"short vector", R"({"components": [{"type": "TemplateUnit", "offset": [1, 2]}]})",
         "TemplateUnit.offset: expected an array of 3 numbers"},
        {"bad vector item", R"({"components": [{"type": "TemplateUnit", "waves": [1, "x"]}]})",
         "TemplateUnit.waves: item 1: expected a number"},
        {"bad struct field",
         R"({"components": [{"type": "TemplateUnit", "loadout": {"arrowz": 1}}]})",
         "unknown field 'arrowz'"},
        {"dangling ref",
         R"({"components": [{"type": "TemplateUnit", "target": {"ref": "Nope/Gone"}}]})",
         "no object at 'Nope/Gone'"},
        {"ref without the component",
         R"({"children": [{"name": "Stick"}],
             "components": [{"type": "TemplateUnit", "weapon": {"ref": "Stick"}}]})",
         "object 'Stick' has no TemplateWeapon"},
        {"wrong-typed name", R"({"name": 5})", "'name' has the wrong type"},
        {"wrong-typed position", R"({"position": [1, "up", 3]})", "'position'"},
        {"children not a list", R"({"children": {"name": "x"}})", "\"children\" must be an array"},
        {"bad child", R"({"children": [{"name": "ok"}, {"components": [{"type": "Catapult"}]}]})",
         "unknown component 'Catapult'"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own path, so no earlier result can stand in for this load.
        const std::string path = "Tests/Bad" + std::to_string(i++);
        if (c.text) Write(path, c.text);
        log->lines.clear();
        EXPECT_EQ(Resources::Load(path), nullptr);
        EXPECT_EQ(log->lines.size(), 1u) << Dump(*log);
        // The count above is an EXPECT, so the test goes on after a failure. This line keeps it
        // from indexing an empty list.
        if (log->lines.empty()) continue;
        const std::string& line = log->lines[0].text;
        EXPECT_EQ(log->lines[0].level, LogLevel::Error);
        // The file's full path has to appear, so that whoever reads the log can find the file to
        // correct.
        EXPECT_NE(line.find(Resources::FilePath(path)), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

// Damaged or absurd content, as a careless edit or a broken disk leaves it: each is one line
// naming the file and what is wrong, never a crash or a value the game cannot use.
TEST_F(TemplateTest, DamagedContentIsRefusedWithOneLineNamingTheFileAndTheField) {
    // Wraps the given fields in a template with one TemplateUnit. A comma already stands before
    // them, so the argument must not be empty.
    const auto unit = [](const std::string& fields) {
        return R"({"components": [{"type": "TemplateUnit", )" + fields + "}]}";
    };
    struct Case {
        const char* what;
        // Owns its characters, because unit returns temporaries that a plain pointer would
        // outlive.
        std::string text;
        const char* problem;
    };
    // The size of a number decides who refuses it. 1e400 does not fit a double and fails in the
    // parser, without a field name; 1e39 fits a double but not a float, whose limit is about
    // 3.4e38, and is reported with its field.
    const Case cases[] = {
        {"a byte that is not UTF-8", "{\"name\": \"Arch\xFF\"}", "\\xFF"},
        {"a number beyond a double", unit(R"("lives": 1e400)"), "malformed JSON"},
        {"a float field beyond a float", unit(R"("speed": 1e39)"),
         "TemplateUnit.speed: number out of range"},
        {"a vector beyond a float", unit(R"("offset": [0, 1e39, 0])"), "TemplateUnit.offset"},
        {"a position beyond a float", R"({"position": [1e39, 0, 0]})", "'position'"},
        {"a huge layer", R"({"layer": 1e300})", "'layer'"},
        {"a layer no mask holds", R"({"layer": 32})", "'layer': 32 is not a layer (0 to 31)"},
        {"a negative layer", R"({"layer": -1})", "'layer'"},
        {"an enum past its last value", unit(R"("team": 3)"),
         "TemplateUnit.team: expected a value from 0 to 2"},
        {"an enum beyond its type", unit(R"("team": 10000000000)"),
         "TemplateUnit.team: number out of range"},
        {"a negative enum", unit(R"("team": -1)"), "TemplateUnit.team"},
        {"below a field's limit", unit(R"("speed": -1)"), "TemplateUnit.speed: -1 is outside"},
        {"above a field's limit", unit(R"("speed": 250)"), "TemplateUnit.speed: 250 is outside"},
        {"below a limit inside a struct", unit(R"("loadout": {"arrows": -1})"),
         "TemplateUnit.loadout: field 'arrows': -1 is below"},
        {"a float list item beyond a float", unit(R"("path": [[0, 0, 0], [0, 0, -1e39]])"),
         "TemplateUnit.path: item 1"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "Tests/Damaged" + std::to_string(i++);
        Write(path, c.text);
        log->lines.clear();
        EXPECT_EQ(Resources::Load(path), nullptr);
        ASSERT_EQ(log->lines.size(), 1u) << Dump(*log);
        const std::string& line = log->lines[0].text;
        EXPECT_NE(line.find(Resources::FilePath(path)), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        // PrintableText has nothing left to change here, so a raw byte from the file must already
        // have been written out, as \xFF is in the first case.
        EXPECT_EQ(PrintableText(line), line) << "the line itself is valid text";
    }
    // The limits still let everything within them through.
    EXPECT_NE(Resources::LoadFromText(unit(R"("speed": 100, "team": 2, "loadout": {"arrows": 0})"),
                                      "within"),
              nullptr)
        << Dump(*log);
}

TEST_F(TemplateTest, DeepNestingIsRefusedInsteadOfRunningOutOfStack) {
    // One file nested a hundred thousand levels deep, and a chain of files each nesting the next.
    std::string deep;
    // Each opening gets its closing "]}" behind the innermost object. The text is valid JSON, and
    // only its depth can be the reason for the refusal.
    for (int i = 0; i < 100000; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    Write("Tests/Deep", deep);
    // Chain0 names Chain1 and so on up to Chain150, which ends the row. Loading Chain0 would
    // therefore pass through 151 files.
    for (int i = 0; i < 150; ++i)
        Write("Tests/Chain" + std::to_string(i),
              R"({"children": [{"template": "Tests/Chain)" + std::to_string(i + 1) + R"("}]})");
    Write("Tests/Chain150", "{}");
    for (const char* path : {"Tests/Deep", "Tests/Chain0"}) {
        SCOPED_TRACE(path);
        log->lines.clear();
        EXPECT_EQ(Resources::Load(path), nullptr);
        ASSERT_EQ(log->lines.size(), 1u) << Dump(*log);
        // Both inputs must meet the same limit, so the depth has to be carried on from one file
        // into the next.
        EXPECT_TRUE(log->Contains("nested more than 100 deep")) << Dump(*log);
        EXPECT_TRUE(log->Contains(Resources::FilePath(path))) << Dump(*log);
    }
    // From Chain110 there are 40 nestings, or about 80 levels at two each, which is below the
    // limit of 100. From Chain0 the 150 nestings would make about 300.
    log->lines.clear();
    // A nested template counts twice: the object naming it and the nested root.
    EXPECT_NE(Resources::Load("Tests/Chain110"), nullptr) << "forty files are fine" << Dump(*log);
}

TEST_F(TemplateTest, IntegerFieldsRefuseFractionsAndNumbersTheyCannotHold) {
    // One fraction, and three whole numbers that a 32-bit int cannot hold: its range ends at
    // 2147483647 and -2147483648.
    for (const char* value : {"2.5", "1e20", "5000000000", "-3000000000"}) {
        SCOPED_TRACE(value);
        log->lines.clear();
        const std::string text =
            std::string(R"({"components": [{"type": "TemplateUnit", "lives": )") + value + "}]}";
        EXPECT_EQ(Resources::LoadFromText(text, "lives"), nullptr);
        EXPECT_EQ(log->lines.size(), 1u) << Dump(*log);
        EXPECT_TRUE(log->Contains("TemplateUnit.lives")) << Dump(*log);
    }
}

TEST_F(TemplateTest, FailedLoadLeavesNoObjectsBehind) {
    // The failures come at different stages: in the root's component, in a second child after the
    // first is built, in a grandchild, and in the child list of a child.
    const char* cases[] = {
        R"({"components": [{"type": "TemplateUnit", "lives": "many"}]})",
        R"({"children": [{"name": "a"}, {"name": "b", "components": [{"type": "Catapult"}]}]})",
        R"({"children": [{"name": "a", "children": [{"position": "here"}]}]})",
        R"({"components": [{"type": "TemplateWeapon"}], "children": [{"children": 3}]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Lets anything still queued be freed first, so that the count taken next is not too high.
        Step();
        // Counts handles, because World::ObjectCount leaves prototypes out and would not notice
        // one that stayed behind.
        const size_t before = HandleTable::LiveCount();
        EXPECT_EQ(Resources::LoadFromText(text, "bad"), nullptr);
        Step();
        EXPECT_EQ(HandleTable::LiveCount(), before) << "a half-built prototype was left behind";
    }
}

TEST_F(TemplateTest, FailureInANestedTemplateIsOneLineNamingBothFiles) {
    // A missing file, a number the parser cannot hold, a field out of range: the line names
    // the nested file that holds the fault, not only the outer one.
    Write("Tests/Huge", R"({"position": [1e400, 0, 0]})");
    // The outer file is valid each time, so the fault lies in the nested one: it is absent,
    // unreadable for the parser, or has a field out of range.
    Write("Tests/Fast", R"({"components": [{"type": "TemplateUnit", "speed": 1e39}]})");
    for (const char* inner : {"Tests/Gone", "Tests/Huge", "Tests/Fast"}) {
        SCOPED_TRACE(inner);
        Write("Tests/Outer",
              std::string(R"({"name": "Outer", "children": [{"template": ")") + inner + "\"}]}");
        // Tests/Outer is rewritten in each round under the same path, so anything kept from the
        // round before has to go.
        Resources::ClearCache();
        log->lines.clear();
        EXPECT_EQ(Resources::Load("Tests/Outer"), nullptr);
        // Ends the test here when the log is empty, since back() on an empty vector is undefined.
        ASSERT_FALSE(log->lines.empty());
        EXPECT_EQ(log->lines.size(), 1u) << "one problem, one line:" << Dump(*log);
        const std::string& last = log->lines.back().text;
        EXPECT_NE(last.find(Resources::FilePath("Tests/Outer")), std::string::npos) << last;
        EXPECT_NE(last.find(Resources::FilePath(inner)), std::string::npos) << last;
    }
}

TEST_F(TemplateTest, TemplateThatIncludesItselfIsAnErrorNotARecursion) {
    // Loop names itself, while Ping and Pong name each other, so the circle has to be found across
    // files as well.
    Write("Tests/Loop", R"({"name": "Loop", "children": [{"template": "Tests/Loop"}]})");
    Write("Tests/Ping", R"({"name": "Ping", "children": [{"template": "Tests/Pong"}]})");
    Write("Tests/Pong", R"({"name": "Pong", "children": [{"template": "Tests/Ping"}]})");
    Write("Tests/Fine", R"({"name": "Fine", "children": [{"template": "Tests/Leaf"}]})");
    Write("Tests/Leaf", R"({"name": "Leaf"})");
    for (const char* path : {"Tests/Loop", "Tests/Ping"}) {
        SCOPED_TRACE(path);
        log->lines.clear();
        EXPECT_EQ(Resources::Load(path), nullptr);
        EXPECT_TRUE(log->Contains("includes itself"));
        EXPECT_TRUE(log->Contains(Resources::FilePath(path)));
    }
    log->lines.clear();
    // Loaded after both failures: if one of them had left a template marked as still loading, an
    // ordinary nesting could be refused here.
    EXPECT_NE(Resources::Load("Tests/Fine"), nullptr) << "a failed load leaves no trace";
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(TemplateTest, DefaultsInAStructsDescribeApplyLikeAComponents) {
    // No template is involved: AddComponent alone must apply the defaults, also inside the nested
    // struct.
    auto* fresh = Object::Create("fresh")->AddComponent<TemplateUnit>();
    EXPECT_FLOAT_EQ(fresh->loadout.reach, 1.5f);
    Object* proto = Resources::LoadFromText(
        R"({"components": [{"type": "TemplateUnit", "squad": [{"arrows": 4}]}]})", "squad");
    ASSERT_NE(proto, nullptr);
    const auto& squad = proto->GetComponent<TemplateUnit>()->squad;
    ASSERT_EQ(squad.size(), 1u);
    EXPECT_EQ(squad[0].arrows, 4);
    EXPECT_FLOAT_EQ(squad[0].reach, 1.5f) << "an item that leaves a field out gets its default";
}

TEST_F(TemplateTest, MisspelledObjectKeyIsReportedNotIgnored) {
    // One unknown key fails the whole load, so the typo cannot quietly leave the object at its
    // default position.
    EXPECT_EQ(Resources::LoadFromText(R"({"name": "Typo", "postion": [1, 2, 3]})", "typo"),
              nullptr);
    ASSERT_EQ(log->lines.size(), 1u) << Dump(*log);
    EXPECT_NE(log->lines[0].text.find("postion"), std::string::npos) << log->lines[0].text;
}

}  // namespace
}  // namespace sf
