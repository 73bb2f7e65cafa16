// Renderers copied from one template share its material until one of them changes it.
#include "platform/render/mesh_renderer.h"
#include "platform/core/resources.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Follows one material through loading, instantiating, editing, assigning and destroying to show
// copy-on-write sharing. Reading through a renderer never separates it from the others, while Edit
// first gives it a material of its own if the current one is shared. Assigning one renderer's
// material to another makes them share again.
class SharedMaterialTest : public test::EngineTest {};

// The object must have a MeshRenderer, since the pointer is dereferenced without a check.
MeshRenderer& RendererOf(Object* o) {
    return *o->GetComponent<MeshRenderer>();
}

TEST_F(SharedMaterialTest, CopiesShareTheTemplatesMaterialUntilOneChangesIt) {
    Object* proto = Resources::LoadFromText(
        R"({"name": "Arm", "components": [{"type": "MeshRenderer",
            "material": {"name": "Stick", "color": [0.1, 0.2, 0.3], "textureTile": 4}}]})",
        "test template");
    ASSERT_NE(proto, nullptr);
    Object* a = Instantiate(proto);
    Object* b = Instantiate(proto);
    EXPECT_TRUE(RendererOf(a).material.SharesWith(RendererOf(proto).material));
    EXPECT_TRUE(RendererOf(b).material.SharesWith(RendererOf(a).material));
    EXPECT_EQ(RendererOf(b).material->name, "Stick");
    EXPECT_EQ(RendererOf(b).material->textureTile, 4.0f);

    // Kept by value, so it still holds the colour from the template after b is edited.
    const Color stick = RendererOf(a).material->color;
    RendererOf(b).material.Edit().color = {1, 0, 0, 1};
    EXPECT_FALSE(RendererOf(b).material.SharesWith(RendererOf(a).material));
    EXPECT_EQ(RendererOf(b).material->color, Color(1, 0, 0, 1));
    EXPECT_EQ(RendererOf(b).material->name, "Stick") << "the rest is copied";
    EXPECT_EQ(RendererOf(a).material->color, stick) << "the other copy keeps its own";
    EXPECT_EQ(RendererOf(proto).material->color, stick) << "and so does the template";
    // By now b is the only holder, so a second Edit has nothing to separate and must return the
    // object already in use. A fresh copy here would leave earlier references pointing at an old
    // material.
    Material& own = RendererOf(b).material.Edit();
    EXPECT_EQ(&own, &RendererOf(b).material.get()) << "a material of its own is changed in place";

    // Copying one renderer's material to others (an enemy's colours) shares it again.
    RendererOf(a).material = RendererOf(b).material;
    EXPECT_TRUE(RendererOf(a).material.SharesWith(RendererOf(b).material));
    // Destroy only queues the object and Step carries it out. After that a is the remaining holder
    // of the red material.
    World::Destroy(b);
    Step();
    EXPECT_EQ(RendererOf(a).material->color, Color(1, 0, 0, 1)) << "outlives the other holder";
}

TEST_F(SharedMaterialTest, ARendererWithoutOneReadsTheDefaultMaterial) {
    auto* r = Object::Create("Bare")->AddComponent<MeshRenderer>();
    auto* other = Object::Create("Bare too")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->material->color, Color(1, 1, 1, 1));
    EXPECT_EQ(r->material->textureTile, 8.0f);
    // Editing without a material of its own gives r a copy that starts from the default values, so
    // the 8 read through the other renderer must stay.
    r->material.Edit().textureTile = 2.0f;
    EXPECT_EQ(r->material->textureTile, 2.0f);
    EXPECT_EQ(other->material->textureTile, 8.0f) << "the default itself never changes";
}

}  // namespace
}  // namespace sf
