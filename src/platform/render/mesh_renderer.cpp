/*
 * Copy-on-write sharing of materials: copies count themselves on one block, Edit splits a holder
 * off before it writes, and the last Release deletes the block.
 */
#include "platform/render/mesh_renderer.h"

namespace sf {
SF_REGISTER(MeshRenderer);

SharedMaterial::SharedMaterial(const Material& m) : block_(new Block{m}) {}

SharedMaterial& SharedMaterial::operator=(const SharedMaterial& o) {
    if (block_ != o.block_) {
        Release();
        block_ = o.block_;
        Retain();
    }
    return *this;
}

SharedMaterial& SharedMaterial::operator=(SharedMaterial&& o) noexcept {
    if (this != &o) {
        Release();
        block_ = std::exchange(o.block_, nullptr);
    }
    return *this;
}

Material& SharedMaterial::Edit() {
    if (!block_ || block_->holders > 1) {
        // Copied before Release, since get() reads the block about to be let go; with no block the
        // copy starts from the default material.
        Block* own = new Block{get()};
        Release();
        block_ = own;
    }
    return block_->material;
}

const Material& SharedMaterial::Default() {
    static const Material* none = new Material;  // never destroyed: renderers outlive statics
    return *none;
}

void SharedMaterial::Release() {
    if (block_ && --block_->holders == 0) delete block_;
    block_ = nullptr;
}

}  // namespace sf
