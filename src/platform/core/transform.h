#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// Axes: +Y up, +Z forward, +X right. Euler angles in degrees: x pitch, y yaw, z roll, applied
// roll first, then pitch, then yaw, so (0, 90, 0) faces +X.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/same_bits.h"

namespace sf {

class Object;

enum class Space { Self, World };

glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);  // each angle in [0, 360)
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

class Transform {
  public:
    Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The object this transform is part of (defined in object.h).
    Object& gameObject() const;

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Moved();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { PutRotation(glm::normalize(q)); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);  // a change counts in World::Touched
    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& e) { PutRotation(QuatFromEuler(e)); }

    // Most objects in a battle are roots, whose world place is their local one: those answer
    // here, without a call; the rest compose their parents' chain in transform.cpp.
    glm::vec3 position() const { return parented_ ? PositionUnderParent() : localPosition_; }
    void SetPosition(const glm::vec3& p) {
        if (parented_) return SetPositionUnderParent(p);
        Moved();
        localPosition_ = p;
    }
    glm::quat rotation() const { return parented_ ? RotationUnderParent() : localRotation_; }
    void SetRotation(const glm::quat& q) {
        if (parented_) return SetRotationUnderParent(q);
        PutRotation(glm::normalize(q));
    }
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const glm::vec3& e) { SetRotation(QuatFromEuler(e)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void SetForward(const glm::vec3& f) { SetRotation(LookRotation(f)); }

    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
    void LookAt(const Transform& target) { LookAt(target.position()); }
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const {
        return glm::inverse(rotation()) * d;
    }

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    // Indexes that keep objects' positions (the target searches' grids) watch those objects:
    // every move or re-parenting of a watched transform counts in watchedMoves(), so an index
    // built at one count is still true while the count is unchanged.
    void Watch() { watched_ = true; }
    static uint64_t watchedMoves() { return watchedMoves_; }

    // Set by every change of rotation, scale (to other bits) or parent, and cleared only by its
    // one reader: the trigger step keeps what a still collider's rotation and scale make of its
    // box (the position it reads afresh) for as long as its object has not turned.
    bool turned() const { return turned_; }
    void ClearTurned() { turned_ = false; }

  private:
    glm::vec3 PositionUnderParent() const;
    void SetPositionUnderParent(const glm::vec3& p);
    glm::quat RotationUnderParent() const;
    void SetRotationUnderParent(const glm::quat& q);
    void Moved() {
        if (watched_) ++watchedMoves_;
    }
    void PutRotation(const glm::quat& q) {
        turned_ |= !SameBits(q, localRotation_);
        localRotation_ = q;
    }
    static inline uint64_t watchedMoves_ = 0;

    // Every transform is a member of its object, so the object is found from the transform's
    // own address rather than stored: a battle holds tens of thousands of transforms.
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    bool watched_ = false;
    bool turned_ = true;
    // Set while the object has a parent. It may outlive the parent by a moment (the world lets
    // go of a destroyed root's parent just before freeing it); the paths under a parent then
    // find none and answer as a root does.
    bool parented_ = false;
};

}  // namespace sf
