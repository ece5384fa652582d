// Drawing with OpenGL 2.1 fixed function: a camera's frame buffer, its update bracket, clumps as vertex
// buffers grouped by material, lights, textures, blending of translucent materials, and reading the image
// back.

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/renderkit/glcontext.h"
#include "platform/renderkit/rkobjects.h"

// After the Win32 types: the GL headers leave their calling-convention words alone when already defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace rk {

struct Framebuffer {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
};

struct Batch {
    RkMaterial* material = nullptr;
    GLint firstVertex = 0;
    GLsizei vertexCount = 0;
    std::size_t firstIndex = 0;   // into the index buffer, in indices
    GLsizei indexCount = 0;
    std::vector<GLint> loopFirst; // per polygon, for wireframe
    std::vector<GLsizei> loopCount;
};

struct DrawCache {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::vector<Batch> batches;
};

namespace {

// Position, facet normal, smooth normal, texture coordinates.
constexpr int kFloatsPerVertex = 11;
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
constexpr int kMaxLights = 8;

RkCamera* cameraInUpdate = nullptr;

void DeleteFramebuffer(Framebuffer* fb)
{
    if (HaveGL() && EnsureGL()) {
        glDeleteFramebuffers(1, &fb->fbo);
        glDeleteRenderbuffers(1, &fb->color);
        glDeleteRenderbuffers(1, &fb->depth);
    }
    delete fb;
}

Framebuffer* MakeFramebuffer(int width, int height)
{
    auto fb = new Framebuffer;
    glGenFramebuffers(1, &fb->fbo);
    glGenRenderbuffers(1, &fb->color);
    glGenRenderbuffers(1, &fb->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, fb->color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, fb->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fb->fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb->color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        DeleteFramebuffer(fb);
        return nullptr;
    }
    return fb;
}

// The viewport in GL window coordinates (rows bottom-up).
void GlViewport(const RkCamera* camera, GLint& x, GLint& y, GLsizei& w, GLsizei& h)
{
    x = camera->viewport.x;
    y = camera->maxHeight - camera->viewport.y - camera->viewport.h;
    w = camera->viewport.w;
    h = camera->viewport.h;
}

RkMatrix ViewMatrix(const RkCamera* camera)
{
    RkV3d right = Cross(camera->look, camera->up);
    RkV3d columns[3] = {right, camera->up, Scale(camera->look, -1)};
    RkMatrix v;
    for (int j = 0; j < 3; ++j) {
        v.m[0][j] = columns[j].x;
        v.m[1][j] = columns[j].y;
        v.m[2][j] = columns[j].z;
        v.m[3][j] = -Dot(camera->position, columns[j]);
    }
    return v;
}

void LoadProjection(const RkCamera* camera)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double w = camera->windowWidth, h = camera->windowHeight;
    double n = camera->nearClip, f = std::max(camera->farClip, camera->nearClip * 1.001f);
    if (camera->projection == RkProjection::Parallel)
        glOrtho(-w, w, -h, h, n, f);
    else
        glFrustum(-w * n, w * n, -h * n, h * n, n, f);
    glMatrixMode(GL_MODELVIEW);
}

void SetLights(const RkScene* scene)
{
    float ambient = scene ? scene->ambient : 0.3f;
    const GLfloat level[4] = {ambient, ambient, ambient, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, level);
    int used = 0;
    if (scene)
        for (const RkLight* light : scene->lights) {
            if (used == kMaxLights)
                break;
            GLenum id = GL_LIGHT0 + used++;
            float b = light->brightness;
            const GLfloat colour[4] = {light->color.r * b, light->color.g * b, light->color.b * b, 1};
            const GLfloat none[4] = {0, 0, 0, 1};
            glEnable(id);
            glLightfv(id, GL_AMBIENT, none);
            glLightfv(id, GL_DIFFUSE, colour);
            glLightfv(id, GL_SPECULAR, colour);
            if (light->kind == RkLightKind::Directional) {
                const GLfloat towards[4] = {-light->direction.x, -light->direction.y, -light->direction.z, 0};
                glLightfv(id, GL_POSITION, towards);
                glLightf(id, GL_SPOT_CUTOFF, 180);
            } else {
                const GLfloat at[4] = {light->position.x, light->position.y, light->position.z, 1};
                glLightfv(id, GL_POSITION, at);
                if (light->kind == RkLightKind::Conical) {
                    const GLfloat along[3] = {light->direction.x, light->direction.y, light->direction.z};
                    glLightfv(id, GL_SPOT_DIRECTION, along);
                    glLightf(id, GL_SPOT_CUTOFF, std::clamp(light->coneAngle, 0.f, 90.f));
                    glLightf(id, GL_SPOT_EXPONENT, 2);
                } else {
                    glLightf(id, GL_SPOT_CUTOFF, 180);
                }
            }
        }
    for (int i = used; i < kMaxLights; ++i)
        glDisable(GL_LIGHT0 + i);
}

void UploadTexture(RkTexture* texture)
{
    if (!texture->glName)
        glGenTextures(1, &texture->glName);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    if (!texture->glDirty)
        return;
    const Raster& image = texture->image;
    int side = image.width;
    int rows = texture->frames > 1 ? side : image.height;
    std::size_t start = static_cast<std::size_t>(texture->frame) * rows * image.width;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(rows) * image.width);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        bool drawn = texture->mask.empty() || texture->mask[start + i];
        texels[i] = (image.pixels[start + i] & 0xFFFFFF) | (drawn ? 0xFF000000u : 0);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, rows, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    texture->glDirty = false;
}

void BuildDrawCache(RkClump* clump)
{
    EnsureDerived(clump);
    if (!clump->draw)
        clump->draw.reset(new DrawCache);
    DrawCache& cache = *clump->draw;
    cache.batches.clear();
    // Polygons grouped by material, in the order each material first appears.
    std::vector<RkMaterial*> order;
    std::map<RkMaterial*, std::vector<const RkPolygon*>> groups;
    for (const RkPolygon& polygon : clump->polygons) {
        auto& group = groups[polygon.material];
        if (group.empty())
            order.push_back(polygon.material);
        group.push_back(&polygon);
    }
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    vertices.reserve(clump->corners.size() * kFloatsPerVertex);
    for (RkMaterial* material : order) {
        Batch batch;
        batch.material = material;
        batch.firstVertex = static_cast<GLint>(vertices.size() / kFloatsPerVertex);
        batch.firstIndex = indices.size();
        for (const RkPolygon* polygon : groups[material]) {
            GLuint base = static_cast<GLuint>(vertices.size() / kFloatsPerVertex);
            for (int i = 0; i < polygon->count; ++i) {
                int index = clump->corners[polygon->first + i];
                const Vertex& v = clump->vertices[index];
                const RkV3d& smooth = clump->smoothNormals[index];
                RkV3d facet = Length(polygon->normal) > 0 ? polygon->normal : smooth;
                const float data[kFloatsPerVertex] = {v.position.x, v.position.y, v.position.z, facet.x, facet.y,
                                                      facet.z, smooth.x, smooth.y, smooth.z, v.uv.u, v.uv.v};
                vertices.insert(vertices.end(), data, data + kFloatsPerVertex);
            }
            for (int i = 1; i + 1 < polygon->count; ++i)
                indices.insert(indices.end(), {base, base + i, base + i + 1});
            batch.loopFirst.push_back(static_cast<GLint>(base));
            batch.loopCount.push_back(polygon->count);
        }
        batch.vertexCount = static_cast<GLsizei>(vertices.size() / kFloatsPerVertex) - batch.firstVertex;
        batch.indexCount = static_cast<GLsizei>(indices.size() - batch.firstIndex);
        cache.batches.push_back(std::move(batch));
    }
    if (!cache.vertexBuffer)
        glGenBuffers(1, &cache.vertexBuffer);
    if (!cache.indexBuffer)
        glGenBuffers(1, &cache.indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, cache.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(float), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(), GL_STATIC_DRAW);
    clump->drawDirty = false;
}

bool Translucent(const RkMaterial* material) { return material->opacity < 0.999f; }

// The reflectance a lit colour stands for. The 3D layer hands the kit colours scaled to a largest component
// of 0.5, so that light does not wash out their hue; the kit shows a colour twice as strong as given, as far
// as its largest component can rise to 1. Hue and the proportions of the components are kept.
RkColor Reflectance(const RkColor& c)
{
    const float peak = std::max({c.r, c.g, c.b});
    if (peak <= 0)
        return c;
    const float gain = std::min(2.0f, 1.0f / peak);
    return {c.r * gain, c.g * gain, c.b * gain};
}

void ApplyMaterial(const RkMaterial* material)
{
    const RkColor& c = material->color;
    RkTexture* texture = material->texture;
    bool textured = texture && IsLive(texture, Kind::Texture);
    // A texture takes the place of the colour; lighting shades it only in lit mode.
    RkColor base = textured ? RkColor{1, 1, 1} : Reflectance(c);
    bool lit = !textured || (material->textureModes & kRkTextureLit);
    float a = material->opacity;
    if (lit) {
        glEnable(GL_LIGHTING);
        const GLfloat ambient[4] = {base.r * material->ambient, base.g * material->ambient, base.b * material->ambient, a};
        const GLfloat diffuse[4] = {base.r * material->diffuse, base.g * material->diffuse, base.b * material->diffuse, a};
        const GLfloat specular[4] = {material->specular, material->specular, material->specular, a};
        const GLfloat emission[4] = {0, 0, 0, a};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 24);
    } else {
        glDisable(GL_LIGHTING);
        glColor4f(1, 1, 1, a);
    }
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        UploadTexture(texture);
        bool filter = material->textureModes & kRkTextureFilter;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (texture->mask.empty()) {
            glDisable(GL_ALPHA_TEST);
        } else {
            glEnable(GL_ALPHA_TEST); // masked texels are not drawn at all
            glAlphaFunc(GL_GREATER, 0.5f * a);
        }
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
    }
    glShadeModel(material->lightSampling == RkLightSampling::Facet ? GL_FLAT : GL_SMOOTH);
}

void DrawBatch(const Batch& batch)
{
    const RkMaterial* material = batch.material;
    // Facet sampling lights each face with its own normal; vertex sampling with the vertex normals.
    std::size_t normalOffset = material->lightSampling == RkLightSampling::Facet ? 3 : 6;
    glNormalPointer(GL_FLOAT, kStride, reinterpret_cast<const void*>(normalOffset * sizeof(float)));
    switch (material->geometry) {
    case RkGeometrySampling::PointCloud:
        glDrawArrays(GL_POINTS, batch.firstVertex, batch.vertexCount);
        break;
    case RkGeometrySampling::Wireframe:
        glMultiDrawArrays(GL_LINE_LOOP, batch.loopFirst.data(), batch.loopCount.data(),
                          static_cast<GLsizei>(batch.loopFirst.size()));
        break;
    default:
        glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(batch.firstIndex * sizeof(GLuint)));
        break;
    }
}

struct Pending {
    RkClump* clump;
    const Batch* batch;
    RkMatrix modelView;
    bool mirrored;
    float depth; // eye-space distance of the clump's centre, for back-to-front order
};

void BindClump(RkClump* clump, const RkMatrix& modelView, bool mirrored)
{
    glLoadMatrixf(&modelView.m[0][0]);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    glBindBuffer(GL_ARRAY_BUFFER, clump->draw->vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, clump->draw->indexBuffer);
    glVertexPointer(3, GL_FLOAT, kStride, nullptr);
    glTexCoordPointer(2, GL_FLOAT, kStride, reinterpret_cast<const void*>(9 * sizeof(float)));
}

// Draws the opaque batches of the clump and its children, and collects the translucent ones.
void DrawTree(RkClump* clump, const RkCamera* camera, const RkMatrix& view, std::vector<Pending>& later)
{
    if (!clump->polygons.empty()) {
        if (clump->drawDirty || !clump->draw)
            BuildDrawCache(clump);
        RkMatrix ltm = LocalToWorld(clump, camera);
        RkMatrix modelView = Multiply(ltm, view);
        bool mirrored = Determinant3(ltm) < 0;
        bool bound = false;
        for (const Batch& batch : clump->draw->batches) {
            if (Translucent(batch.material)) {
                RkV3d centre = Scale(Add(clump->boxMin, clump->boxMax), 0.5f);
                later.push_back({clump, &batch, modelView, mirrored, TransformPoint(modelView, centre).z});
                continue;
            }
            if (!bound) {
                BindClump(clump, modelView, mirrored);
                bound = true;
            }
            ApplyMaterial(batch.material);
            DrawBatch(batch);
        }
    }
    for (RkClump* child = clump->firstChild; child; child = child->next)
        DrawTree(child, camera, view, later);
}

void DrawTranslucent(std::vector<Pending>& later)
{
    if (later.empty())
        return;
    // Eye space looks down -z: the farthest has the most negative z and goes first.
    std::stable_sort(later.begin(), later.end(), [](const Pending& a, const Pending& b) { return a.depth < b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Pending& p : later) {
        BindClump(p.clump, p.modelView, p.mirrored);
        ApplyMaterial(p.batch->material);
        DrawBatch(*p.batch);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void BeginDrawing(const RkCamera* camera, const RkScene* scene)
{
    LoadProjection(camera);
    RkMatrix view = ViewMatrix(camera);
    glLoadMatrixf(&view.m[0][0]);
    SetLights(scene);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void EndDrawing()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
}

int Draw(const std::vector<RkClump*>& roots, const RkScene* scene)
{
    RkCamera* camera = cameraInUpdate;
    if (!camera)
        return Fail(RkError::NotInUpdate, 0);
    if (!EnsureGL())
        return 0;
    BeginDrawing(camera, scene);
    RkMatrix view = ViewMatrix(camera);
    std::vector<Pending> later;
    for (RkClump* root : roots)
        DrawTree(root, camera, view, later);
    DrawTranslucent(later);
    EndDrawing();
    return glGetError() == GL_NO_ERROR ? 1 : Fail(RkError::RenderFailed, 0);
}

void DrawBackdrop(const RkCamera* camera)
{
    const RkRaster* backdrop = camera->backdrop.get();
    RkRect area = camera->backdropRect.w > 0 && camera->backdropRect.h > 0 ? camera->backdropRect : camera->viewport;
    GLint x = area.x, y = camera->maxHeight - area.y - area.h;
    glScissor(x, y, area.w, area.h);
    // Rows are top-down: draw from the top edge downwards.
    int left = camera->viewport.x + camera->backdropX;
    int top = camera->maxHeight - (camera->viewport.y + camera->backdropY);
    glWindowPos2i(0, 0);
    glBitmap(0, 0, 0, 0, static_cast<GLfloat>(left), static_cast<GLfloat>(top), nullptr); // moves even off-screen
    glPixelZoom(1, -1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDisable(GL_DEPTH_TEST);
    glDrawPixels(backdrop->width, backdrop->height, GL_BGRA, GL_UNSIGNED_BYTE, backdrop->pixels.data());
    glPixelZoom(1, 1);
}

} // namespace

void FreeDrawCache(DrawCache* cache)
{
    if (cache->vertexBuffer && HaveGL() && EnsureGL()) {
        glDeleteBuffers(1, &cache->vertexBuffer);
        glDeleteBuffers(1, &cache->indexBuffer);
    }
    delete cache;
}

void FreeFramebuffer(Framebuffer* fb) { DeleteFramebuffer(fb); }

void FreeTextureName(unsigned name)
{
    if (HaveGL() && EnsureGL())
        glDeleteTextures(1, &name);
}

RkCamera* CameraInUpdate() { return cameraInUpdate; }

void ForgetCameraInUpdate(RkCamera* camera)
{
    if (cameraInUpdate == camera) {
        cameraInUpdate = nullptr;
        if (HaveGL() && EnsureGL())
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void CloseRenderer() { cameraInUpdate = nullptr; }

int RenderClumps(const std::vector<RkClump*>& roots, const RkScene* scene) { return Draw(roots, scene); }

} // namespace rk

RkCamera* rkBeginCameraUpdate(RkCamera* camera, void* deviceArgument)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (rk::cameraInUpdate && rk::cameraInUpdate != camera)
        return rk::Fail(RkError::NotInUpdate); // another camera's update is under way
    if (!rk::EnsureGL())
        return nullptr;
    if (!camera->framebuffer) {
        camera->framebuffer.reset(rk::MakeFramebuffer(camera->maxWidth, camera->maxHeight));
        if (!camera->framebuffer)
            return rk::Fail(RkError::RenderFailed);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, camera->framebuffer->fbo);
    GLint x, y;
    GLsizei w, h;
    rk::GlViewport(camera, x, y, w, h);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    rk::cameraInUpdate = camera;
    return camera;
}

RkCamera* rkClearCameraViewport(RkCamera* camera)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (rk::cameraInUpdate != camera)
        return rk::Fail(RkError::NotInUpdate);
    glClearColor(camera->back.r, camera->back.g, camera->back.b, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera->backdrop) {
        rk::DrawBackdrop(camera);
        GLint x, y;
        GLsizei w, h;
        rk::GlViewport(camera, x, y, w, h);
        glScissor(x, y, w, h);
    }
    return camera;
}

RkCamera* rkEndCameraUpdate(RkCamera* camera)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (rk::cameraInUpdate != camera)
        return rk::Fail(RkError::NotInUpdate);
    GLint x, y;
    GLsizei w, h;
    rk::GlViewport(camera, x, y, w, h);
    if (!camera->image) {
        camera->image = std::make_unique<RkRaster>();
        camera->image->heldByCamera = true;
        rk::Register(camera->image.get(), rk::Kind::Raster);
    }
    rk::Raster& image = *camera->image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<std::size_t>(w) * h, 0);
    std::vector<std::uint32_t> rows(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (w > 0 && h > 0)
        glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    for (int row = 0; row < h; ++row) // GL rows run bottom-up
        for (int col = 0; col < w; ++col)
            image.pixels[static_cast<std::size_t>(row) * w + col] =
                rows[static_cast<std::size_t>(h - 1 - row) * w + col] & 0xFFFFFF;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rk::cameraInUpdate = nullptr;
    if (glGetError() != GL_NO_ERROR)
        return rk::Fail(RkError::RenderFailed);
    return camera;
}

RkRaster* rkGetCameraImage(RkCamera* camera)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    return camera->image.get();
}
