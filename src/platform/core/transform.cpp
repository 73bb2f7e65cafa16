#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sf {
namespace {
constexpr glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9995f) r = 0.0f;
    return r;
}
}  // namespace

namespace {
// The last few turns worked out from angles, by the angles' bits: a steady spin asks for the
// same step every frame, and each step costs three sines and cosines.
struct KeptTurn {
    glm::vec3 degrees;
    glm::quat turn;
};
KeptTurn keptTurns[4];
unsigned keptTurnCount = 0, nextKeptTurn = 0;
}  // namespace

glm::quat QuatFromEuler(const glm::vec3& d) {
    for (unsigned i = 0; i < keptTurnCount; ++i)
        if (SameBits(keptTurns[i].degrees, d)) return keptTurns[i].turn;
    const glm::vec3 r = glm::radians(d);
    const glm::quat q = glm::angleAxis(r.y, kY) * glm::angleAxis(r.x, kX) * glm::angleAxis(r.z, kZ);
    keptTurns[nextKeptTurn] = {d, q};
    nextKeptTurn = (nextKeptTurn + 1) % std::size(keptTurns);
    if (keptTurnCount < std::size(keptTurns)) ++keptTurnCount;
    return q;
}

glm::vec3 EulerFromQuat(const glm::quat& qIn) {
    // Inverse of yaw * pitch * roll: read pitch from the forward vector's height.
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // Columns are the rotated axes: m[2] = forward, m[0] = right, m[1] = up.
    const float sx = std::clamp(-m[2].y, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2].x, m[2].z);
        z = std::atan2(m[0].y, m[1].y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        y = std::atan2(-m[0].z, m[0].x);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(std::abs(f.y) < 0.9f ? kY : kZ, f);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Transform* Transform::parent() const {
    return gameObject().parent_ ? &gameObject().parent_->transform_ : nullptr;
}

namespace {
// One column in a vector register (SSE2 on x86-64), whose lanes round as single floats do.
typedef float Column __attribute__((vector_size(16)));  // x, y, z and a spare lane

// A world matrix as localToWorldMatrix builds it, without its last row and without the terms
// that only add a zero or multiply by one: each element is the same number as the matrix's
// (0 and -0 may differ), so a point worked out from it is the same number too.
struct Affine {
    Column c0, c1, c2, c3;
};

Column Of(const glm::vec3& v) {
    return Column{v.x, v.y, v.z, 0.0f};
}

glm::vec3 Point(const Column& c) {
    return {c[0], c[1], c[2]};
}

Affine LocalAffine(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return {Of(r[0]) * s.x, Of(r[1]) * s.y, Of(r[2]) * s.z, Of(p)};
}

// a * v for the matrix's first three columns, summed in glm's order.
Column Times(const Affine& a, const Column& v) {
    return a.c0 * v[0] + a.c1 * v[1] + a.c2 * v[2];
}

// parent * child.
Affine Compose(const Affine& a, const Affine& b) {
    return {Times(a, b.c0), Times(a, b.c1), Times(a, b.c2), Times(a, b.c3) + a.c3};
}

// What the matrix's inverse makes of `v`, glm::inverse's sums without their zero terms.
glm::vec3 ApplyInverse(const Affine& w, const glm::vec3& v) {
    const float m00 = w.c0[0], m01 = w.c0[1], m02 = w.c0[2];
    const float m10 = w.c1[0], m11 = w.c1[1], m12 = w.c1[2];
    const float m20 = w.c2[0], m21 = w.c2[1], m22 = w.c2[2];
    const float m30 = w.c3[0], m31 = w.c3[1], m32 = w.c3[2];
    const float c08 = m21 * m32 - m31 * m22, c10 = m11 * m32 - m31 * m12;
    const float c16 = m20 * m32 - m30 * m22, c18 = m10 * m32 - m30 * m12;
    const float c20 = m20 * m31 - m30 * m21, c22 = m10 * m31 - m30 * m11;
    const glm::vec3 i0{m11 * m22 - m12 * m21, -(m01 * m22 - m02 * m21), m01 * m12 - m02 * m11};
    const glm::vec3 i1{-(m10 * m22 - m12 * m20), m00 * m22 - m02 * m20, -(m00 * m12 - m02 * m10)};
    const glm::vec3 i2{m10 * m21 - m11 * m20, -(m00 * m21 - m01 * m20), m00 * m11 - m01 * m10};
    const glm::vec3 i3{-((m10 * c08 - m11 * c16) + m12 * c20), (m00 * c08 - m01 * c16) + m02 * c20,
                       -((m00 * c10 - m01 * c18) + m02 * c22)};
    const float det = (m00 * i0.x + m01 * i1.x) + m02 * i2.x;
    const float k = 1.0f / det;
    return ((i0 * k) * v.x + (i1 * k) * v.y) + ((i2 * k) * v.z + i3 * k);
}

// A point from the shortcut is the matrix's own when no coordinate is zero (whose sign the
// dropped terms decide) and none is infinite or NaN (which the dropped terms would spread).
bool NonZeroFinite(const glm::vec3& v) {
    auto ok = [](float f) { return f != 0.0f && std::isfinite(f); };
    return ok(v.x) && ok(v.y) && ok(v.z);
}

glm::mat4 LocalMatrix(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
}

// The matrices of the last root whose points had to come the long way, kept by its place,
// turn and scale bits: the scene's root holder, at rest, is asked about everything under it,
// much of which stands at ground height.
struct KeptRoot {
    struct Place {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    } place;
    glm::mat4 world, inverse;
    bool kept = false, inverted = false;
} keptRoot;

KeptRoot::Place PlaceOf(const Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

// The kept matrices when they are `root`'s.
KeptRoot* KeptMatrices(const Transform& root) {
    return keptRoot.kept && SameBits(keptRoot.place, PlaceOf(root)) ? &keptRoot : nullptr;
}

// Only asked once KeptMatrices(root) has missed.
KeptRoot& RootMatrices(const Transform& root) {
    const KeptRoot::Place now = PlaceOf(root);
    keptRoot = {now, LocalMatrix(now.position, now.rotation, now.scale), {}, true, false};
    return keptRoot;
}

const glm::mat4& RootInverse(KeptRoot& root) {
    if (!root.inverted) root.inverse = glm::inverse(root.world), root.inverted = true;
    return root.inverse;
}

Affine WorldAffine(const Transform& t) {
    const Affine local = LocalAffine(t.localPosition(), t.localRotation(), t.localScale());
    if (const Transform* p = t.parent()) return Compose(WorldAffine(*p), local);
    return local;
}
}  // namespace

glm::mat4 Transform::localToWorldMatrix() const {
    const glm::mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
    if (const Transform* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

glm::vec3 Transform::PositionUnderParent() const {
    if (const Transform* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

void Transform::SetPositionUnderParent(const glm::vec3& pos) {
    Moved();
    if (const Transform* p = parent())
        localPosition_ = p->InverseTransformPoint(pos);
    else
        localPosition_ = pos;
}

glm::quat Transform::RotationUnderParent() const {
    if (const Transform* p = parent()) return p->rotation() * localRotation_;
    return localRotation_;
}

void Transform::SetRotationUnderParent(const glm::quat& q) {
    if (const Transform* p = parent())
        PutRotation(glm::normalize(glm::inverse(p->rotation()) * q));
    else
        PutRotation(glm::normalize(q));
}

glm::vec3 Transform::lossyScale() const {
    if (const Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    const bool root = !parent();
    if (const KeptRoot* kept = root ? KeptMatrices(*this) : nullptr)
        return glm::vec3(kept->world * glm::vec4(p, 1.0f));
    const Affine w = WorldAffine(*this);
    const glm::vec3 quick = Point((w.c0 * p.x + w.c1 * p.y) + (w.c2 * p.z + w.c3));
    if (NonZeroFinite(quick)) return quick;
    const glm::mat4 m = root ? RootMatrices(*this).world : localToWorldMatrix();
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    const bool root = !parent();
    if (KeptRoot* kept = root ? KeptMatrices(*this) : nullptr)
        return glm::vec3(RootInverse(*kept) * glm::vec4(p, 1.0f));
    const glm::vec3 quick = ApplyInverse(WorldAffine(*this), p);
    if (NonZeroFinite(quick)) return quick;
    const glm::mat4 m = root ? RootInverse(RootMatrices(*this)) : worldToLocalMatrix();
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldPoint - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::SetLocalScale(const glm::vec3& s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    turned_ = true;
    World::Touched(gameObject());
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    if (space == Space::Self)
        SetPosition(position() + rotation() * delta);
    else
        SetPosition(position() + delta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = QuatFromEuler(eulerDegrees);
    if (space == Space::Self)
        PutRotation(glm::normalize(localRotation_ * r));
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    Object* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == gameObject().parent_) return;
    for (Object* p = np; p; p = p->parent_)
        if (p == &gameObject()) return;  // never parent an object under itself
    // The world place to keep, read only when it is kept (a copy's parts are parented as they
    // are made, keeping their local place).
    glm::vec3 pos{0.0f}, scl{1.0f};
    glm::quat rot{1, 0, 0, 0};
    if (worldPositionStays) {
        pos = position();
        rot = rotation();
        scl = lossyScale();
    }
    if (Object* old = gameObject().parent_) {
        auto& sib = old->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &gameObject()), sib.end());
        World::TreeChanged(old);
    }
    gameObject().parent_ = np;
    parented_ = np != nullptr;
    if (np) np->children_.push_back(&gameObject());
    World::TreeChanged(&gameObject());
    Moved();
    turned_ = true;
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        const glm::vec3 ps = np ? np->transform_.lossyScale() : glm::vec3(1.0f);
        localScale_ = scl / ps;
    }
    const bool wasActive = gameObject().activeInHierarchy_;
    gameObject().RefreshActiveInHierarchy(np ? np->activeInHierarchy_ : true);
    if (gameObject().prototype_ || gameObject().destroyQueued_) return;
    if (wasActive && !gameObject().activeInHierarchy_) World::Deactivated(gameObject());
    if (!wasActive && gameObject().activeInHierarchy_) World::Awaken(gameObject());
}

int Transform::childCount() const {
    return static_cast<int>(gameObject().children_.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &gameObject().children_[index]->transform_;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Object* c : cur->gameObject().children_)
            if (c->name_ == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Object* o = &gameObject(); o; o = o->parent_)
        if (o == &other.gameObject()) return true;
    return false;
}

}  // namespace sf
