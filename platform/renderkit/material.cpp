// Materials, shared by reference count, and the material stack whose top new polygons take.

#include <algorithm>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

// Each entry holds one reference to its material.
std::vector<RkMaterial*>& Stack()
{
    // Each entry is a raw pointer holding one reference; after a push the same material fills
    // several entries and counts once for each.
    static std::vector<RkMaterial*> stack;
    return stack;
}

RkMaterial* Checked(const RkMaterial* material)
{
    return Check(material, Kind::Material) ? const_cast<RkMaterial*>(material) : nullptr;
}

} // namespace

RkMaterial* NewDefaultMaterial()
{
    auto material = new RkMaterial;
    Register(material, Kind::Material);
    return material;
}

// Null is ignored. Only when refs reaches zero does the material drop its texture reference, leave
// the registry and get deleted.
void ReleaseMaterial(RkMaterial* material)
{
    if (!material || --material->refs > 0)
        return;
    if (material->texture)
        ReleaseTexture(material->texture);
    Unregister(material);
    delete material;
}

void CloseMaterials()
{
    // One release per entry, so a material pushed twice loses both references; the next
    // MaterialStack call starts over with a fresh bottom entry.
    for (RkMaterial* material : Stack())
        ReleaseMaterial(material);
    Stack().clear();
}

// The stack's bottom entry, made on first use.
std::vector<RkMaterial*>& MaterialStack()
{
    // Keeps the stack never empty, so callers may use back() without checking.
    if (Stack().empty())
        Stack().push_back(NewDefaultMaterial());
    return Stack();
}

} // namespace rk

RkMaterial* rkCreateMaterial() { return rk::NewDefaultMaterial(); }

RkMaterial* rkCopyMaterial(const RkMaterial* material)
{
    if (!rk::Checked(material))
        return nullptr;
    // The copy starts at one reference of its own but shares the texture pointer, so the texture
    // gains a reference for it.
    auto copy = new RkMaterial(*material);
    copy->refs = 1;
    if (copy->texture)
        copy->texture->refs++;
    rk::Register(copy, rk::Kind::Material);
    return copy;
}

RkMaterial* rkAddMaterialReference(RkMaterial* material)
{
    if (!rk::Checked(material))
        return nullptr;
    material->refs++;
    return material;
}

int rkDestroyMaterial(RkMaterial* material)
{
    if (!rk::Checked(material))
        return 0;
    rk::ReleaseMaterial(material);
    return 1;
}

int rkGetMaterialReferences(const RkMaterial* material)
{
    return rk::Checked(material) ? material->refs : 0;
}

RkMaterial* rkSetMaterialColor(RkMaterial* material, float r, float g, float b)
{
    if (!rk::Checked(material))
        return nullptr;
    // Each channel is clamped into 0..1; for example (1.4, -0.3, 0.5) is stored as (1, 0, 0.5).
    material->color = {std::clamp(r, 0.f, 1.f), std::clamp(g, 0.f, 1.f), std::clamp(b, 0.f, 1.f)};
    return material;
}

RkColor rkGetMaterialColor(const RkMaterial* material)
{
    return rk::Checked(material) ? material->color : RkColor{};
}

namespace {

RkMaterial* SetCoefficient(RkMaterial* material, float RkMaterial::*field, float value)
{
    if (!rk::Checked(material))
        return nullptr;
    // NaN, the only value unequal to itself, fails with BadValue and leaves the field unchanged;
    // other values clamp, so 1.5 is stored as 1 and negative infinity as 0.
    if (!(value == value))
        return rk::Fail(RkError::BadValue);
    material->*field = std::clamp(value, 0.f, 1.f);
    return material;
}

float GetCoefficient(const RkMaterial* material, float RkMaterial::*field)
{
    return rk::Checked(material) ? material->*field : 0.f;
}

} // namespace

RkMaterial* rkSetMaterialAmbient(RkMaterial* m, float c) { return SetCoefficient(m, &RkMaterial::ambient, c); }
RkMaterial* rkSetMaterialDiffuse(RkMaterial* m, float c) { return SetCoefficient(m, &RkMaterial::diffuse, c); }
RkMaterial* rkSetMaterialSpecular(RkMaterial* m, float c) { return SetCoefficient(m, &RkMaterial::specular, c); }
RkMaterial* rkSetMaterialOpacity(RkMaterial* m, float o) { return SetCoefficient(m, &RkMaterial::opacity, o); }
float rkGetMaterialAmbient(const RkMaterial* m) { return GetCoefficient(m, &RkMaterial::ambient); }
float rkGetMaterialDiffuse(const RkMaterial* m) { return GetCoefficient(m, &RkMaterial::diffuse); }
float rkGetMaterialSpecular(const RkMaterial* m) { return GetCoefficient(m, &RkMaterial::specular); }
float rkGetMaterialOpacity(const RkMaterial* m) { return GetCoefficient(m, &RkMaterial::opacity); }

RkMaterial* rkSetMaterialGeometrySampling(RkMaterial* material, RkGeometrySampling sampling)
{
    if (!rk::Checked(material))
        return nullptr;
    int value = static_cast<int>(sampling);
    // Only the enumerator values 1 through 3 are accepted; anything cast from another integer
    // fails with BadGeometrySampling.
    if (value < 1 || value > 3)
        return rk::Fail(RkError::BadGeometrySampling);
    material->geometry = sampling;
    return material;
}

RkGeometrySampling rkGetMaterialGeometrySampling(const RkMaterial* material)
{
    return rk::Checked(material) ? material->geometry : RkGeometrySampling::Solid;
}

RkMaterial* rkSetMaterialLightSampling(RkMaterial* material, RkLightSampling sampling)
{
    if (!rk::Checked(material))
        return nullptr;
    if (sampling != RkLightSampling::Facet && sampling != RkLightSampling::Vertex)
        return rk::Fail(RkError::BadLightSampling);
    material->lightSampling = sampling;
    return material;
}

RkLightSampling rkGetMaterialLightSampling(const RkMaterial* material)
{
    return rk::Checked(material) ? material->lightSampling : RkLightSampling::Vertex;
}

RkMaterial* rkSetMaterialTexture(RkMaterial* material, RkTexture* texture)
{
    if (!rk::Checked(material))
        return nullptr;
    if (texture && !rk::Check(texture, rk::Kind::Texture))
        return nullptr;
    // The new texture gains its reference before the old is released, so setting the texture a
    // material already holds at one reference doesn't free it in between; null just drops the
    // current one.
    if (texture)
        texture->refs++;
    if (material->texture)
        rk::ReleaseTexture(material->texture);
    material->texture = texture;
    return material;
}

RkTexture* rkGetMaterialTexture(const RkMaterial* material)
{
    return rk::Checked(material) ? material->texture : nullptr;
}

RkMaterial* rkSetMaterialTextureModes(RkMaterial* material, int bits)
{
    if (!rk::Checked(material))
        return nullptr;
    if (bits < 0 || bits >= kRkTextureModeLimit)
        return rk::Fail(RkError::BadTextureModes);
    material->textureModes = bits;
    return material;
}

int rkGetMaterialTextureModes(const RkMaterial* material)
{
    return rk::Checked(material) ? material->textureModes : 0;
}

// --- the stack ------------------------------------------------------------------------------------------

RkMaterial* rkGetCurrentMaterial()
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen);
    // Returns the top without adding a reference; it may be the same material as entries below it,
    // so change it only through rkGetCurrentMaterialForChange.
    return rk::MaterialStack().back();
}

RkMaterial* rkGetCurrentMaterialForChange()
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen);
    RkMaterial*& top = rk::MaterialStack().back();
    // Copy on write: above one reference the top is shared, so it becomes a private copy before
    // change. After one push both entries hold a material at refs 2; the copy starts at 1 and the
    // release leaves the original at 1 for the entry below.
    if (top->refs > 1) {
        RkMaterial* copy = rkCopyMaterial(top);
        rk::ReleaseMaterial(top);
        top = copy;
    }
    return top;
}

int rkPushMaterial()
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen, 0);
    RkMaterial* top = rk::MaterialStack().back();
    // Pushing shares rather than copies: the pointer is duplicated with one more reference, and
    // the copy waits until the top is taken for change.
    top->refs++;
    rk::MaterialStack().push_back(top);
    return 1;
}

int rkPopMaterial()
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen, 0);
    auto& stack = rk::MaterialStack();
    // The bottom entry is never popped, so a one-entry stack fails with StackEmpty.
    if (stack.size() <= 1)
        return rk::Fail(RkError::StackEmpty, 0);
    rk::ReleaseMaterial(stack.back());
    stack.pop_back();
    return 1;
}

int rkResetMaterial()
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen, 0);
    RkMaterial*& top = rk::MaterialStack().back();
    // Only the top is replaced; the old material loses just this entry's reference and lives on if
    // others share it.
    rk::ReleaseMaterial(top);
    top = rk::NewDefaultMaterial();
    return 1;
}

int rkMaterialStackDepth()
{
    if (!rk::IsOpen())
        return 0;
    return static_cast<int>(rk::MaterialStack().size());
}

int rkPopMaterialToDepth(int depth)
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen, 0);
    auto& stack = rk::MaterialStack();
    // The depth must lie between 1 and the current size: from size 4, depth 2 releases and pops
    // two entries, depth 4 does nothing, and depth 0 or 5 fails with BadValue.
    if (depth < 1 || depth > static_cast<int>(stack.size()))
        return rk::Fail(RkError::BadValue, 0);
    while (static_cast<int>(stack.size()) > depth) {
        rk::ReleaseMaterial(stack.back());
        stack.pop_back();
    }
    return 1;
}

int rkSetCurrentMaterial(RkMaterial* material)
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen, 0);
    if (!rk::Checked(material))
        return 0;
    // The reference is added before the top's is released, so setting the material already on top
    // keeps it alive; the caller keeps its own reference.
    material->refs++;
    RkMaterial*& top = rk::MaterialStack().back();
    rk::ReleaseMaterial(top);
    top = material;
    return 1;
}
