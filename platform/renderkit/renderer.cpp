// Drawing with OpenGL 2.1 fixed function: a camera's frame buffer, its update bracket, clumps as vertex
// buffers grouped by material (polygons split into triangles by triangulate.cpp), lights, textures, blending of translucent materials, and reading the image
// back.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <unordered_map>
#include <utility>

#include "platform/renderkit/facesplit.h"
#include "platform/renderkit/glcontext.h"
#include "platform/renderkit/mipmaps.h"
#include "platform/renderkit/rkobjects.h"
#include "platform/renderkit/triangulate.h"
#include "platform/win32/observerhook.h"
#include "platform/win32/stopsignals.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define TAZEL_HEAP_KEEPS_ROOM 1
#endif
#else
#define TAZEL_HEAP_KEEPS_ROOM 1
#endif
#endif
#ifndef TAZEL_HEAP_KEEPS_ROOM
#define TAZEL_HEAP_KEEPS_ROOM 0
#endif
#if TAZEL_HEAP_KEEPS_ROOM
#include <malloc.h>
#include <unistd.h>
#endif

// After the Win32 types: the GL headers leave their calling-convention words alone when already defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace rk {

// A camera's frame buffer: its GL objects go with it.
struct Framebuffer {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    // The float depth buffer of frames drawn in reversed depth, made when first needed, and whether it is the
    // one attached.
    GLuint floatDepth = 0;
    bool floatAttached = false;

    Framebuffer() = default;
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;
    ~Framebuffer()
    {
        if (HaveGL() && EnsureGL()) {
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &color);
            glDeleteRenderbuffers(1, &depth);
            glDeleteRenderbuffers(1, &floatDepth);
        }
    }
};

// Where one group of a layout's faces lies in its buffers.
struct BatchRange {
    GLint firstVertex = 0;
    GLsizei vertexCount = 0;
    std::size_t firstIndex = 0;   // into the index buffer, in indices
    GLsizei indexCount = 0;
    std::vector<GLint> loopFirst; // per polygon, for wireframe only
    std::vector<GLsizei> loopCount;
};

// How a clump's faces fall into batches: each face's group (groups numbered in the order their material first
// appears) and each group's sampling. Clumps of one mesh whose faces group alike draw from one layout.
struct Grouping {
    std::vector<std::uint32_t> groupOf; // per face; empty when there is only one group
    std::vector<std::pair<RkGeometrySampling, RkLightSampling>> sampling; // per group

    bool operator==(const Grouping&) const = default;
};

struct GlLayout {
    Grouping grouping;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLenum indexType = GL_UNSIGNED_INT; // 16-bit indices when every vertex number fits
    std::vector<BatchRange> ranges;     // per group

    GlLayout() = default;
    GlLayout(const GlLayout&) = delete;
    GlLayout& operator=(const GlLayout&) = delete;
    ~GlLayout()
    {
        if (vertexBuffer && HaveGL() && EnsureGL()) {
            glDeleteBuffers(1, &vertexBuffer);
            glDeleteBuffers(1, &indexBuffer);
        }
    }
};

struct Batch {
    RkMaterial* material = nullptr;
    // The material's sampling the batch's vertices were laid out for: a change rebuilds the cache.
    RkGeometrySampling geometry = RkGeometrySampling::Solid;
    RkLightSampling lightSampling = RkLightSampling::Vertex;
    const BatchRange* range = nullptr;
};

struct DrawCache {
    std::shared_ptr<GlLayout> layout;
    std::vector<Batch> batches;
};

namespace {

// Position, normal (the facet's or the smooth one, as the batch's material samples light), texture
// coordinates.
constexpr int kFloatsPerVertex = 8;
constexpr std::size_t kNormalOffset = 3;
constexpr std::size_t kUVOffset = 6;
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
constexpr int kMaxLights = 8;

RkCamera* cameraInUpdate = nullptr;

// Triangles handed to GL since it last began drawing them. A software GL collects every triangle of a frame
// before it draws any, which for a world of many thousand shapes takes more memory than the world itself:
// past this many it is told to draw what it has.
constexpr GLsizei kTrianglesPerFlush = 1 << 16;
GLsizei pendingTriangles = 0;

// A draw looks at the stop note (a stop signal, the run's deadline) before every this many clumps it walks: a
// look costs a clock read, drawing this many clumps far more, and a world of a million objects still gives up
// within moments.
constexpr unsigned kClumpsPerStopLook = 256;
// The layout of one large mesh looks at the stop note before every this many faces it lays out: a point set of
// hundreds of thousands of points takes a good part of a second.
constexpr std::uint32_t kFacesPerStopLook = 4096;
// Clumps walked by the draw under way, and whether it gave up on the stop note: a draw given up is not read
// back, and the camera's image keeps the last whole picture.
unsigned clumpsWalked = 0;
bool drawGivenUp = false;

// Whether the draw under way must give up, asked once every kClumpsPerStopLook clumps (and at the first).
bool GiveUpNow()
{
    if (clumpsWalked++ % kClumpsPerStopLook != 0)
        return drawGivenUp;
    // A software GL draws what it was handed only when told to: told before each look, it draws the triangles
    // of at most this many clumps between looks (thousands of triangles that each fill the window take
    // seconds), not those of up to kTrianglesPerFlush.
    if (pendingTriangles > 0) {
        glFlush();
        pendingTriangles = 0;
    }
    if (win32::StopOrDeadlineCame())
        drawGivenUp = true;
    return drawGivenUp;
}

bool TakeRoomOfBuffer(int width, int height);

// Null when GL could not make it or the stop note cut the room's writing short (the frame is then not drawn).
std::unique_ptr<Framebuffer, FramebufferDeleter> MakeFramebuffer(int width, int height)
{
    std::unique_ptr<Framebuffer, FramebufferDeleter> fb(std::make_unique<Framebuffer>().release());
    glGenFramebuffers(1, &fb->fbo);
    glGenRenderbuffers(1, &fb->color);
    glGenRenderbuffers(1, &fb->depth);
    if (!TakeRoomOfBuffer(width, height))
        return nullptr;
    glBindRenderbuffer(GL_RENDERBUFFER, fb->color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    if (!TakeRoomOfBuffer(width, height))
        return nullptr;
    glBindRenderbuffer(GL_RENDERBUFFER, fb->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fb->fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb->color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return nullptr;
    }
    return fb;
}

// Attaches the depth buffer the camera's planes need (the float one for reversed depth, made when first
// needed) and, when that changes the buffer, clears it. Without a float buffer the frame is drawn in the
// usual depth, its far plane brought in to where a 24-bit buffer still separates faces.
void MatchDepthBuffer(RkCamera* camera)
{
    Framebuffer& fb = *camera->framebuffer;
    if (camera->reversedDepth && !fb.floatDepth) {
        // A stop that came while its room was written gives the draw up, rather than draw it in the usual depth.
        if (!TakeRoomOfBuffer(camera->maxWidth, camera->maxHeight)) {
            drawGivenUp = true;
            return;
        }
        glGenRenderbuffers(1, &fb.floatDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, fb.floatDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, camera->maxWidth, camera->maxHeight);
        if (glGetError() != GL_NO_ERROR) {
            glDeleteRenderbuffers(1, &fb.floatDepth);
            fb.floatDepth = 0;
        }
    }
    if (camera->reversedDepth && !fb.floatDepth) {
        constexpr float kUsualDepthRatio = 20000;
        camera->reversedDepth = false;
        camera->drawnFar = std::min(camera->drawnFar, camera->drawnNear * kUsualDepthRatio);
    }
    if (camera->reversedDepth == fb.floatAttached)
        return;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              camera->reversedDepth ? fb.floatDepth : fb.depth);
    fb.floatAttached = camera->reversedDepth;
    glClearDepth(fb.floatAttached ? 0 : 1);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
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
    RkV3d right = Right(camera);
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

// Reversed depth, with clip control's depth from 0 to 1: 1 at the near plane, 0 at the far one (at infinity in
// perspective), so that the float depth buffer's precision follows the depth.
void LoadReversedProjection(const RkCamera* camera)
{
    const double w = camera->windowWidth, h = camera->windowHeight;
    const double n = camera->drawnNear;
    GLdouble m[16] = {};
    m[0] = 1 / w;
    m[5] = 1 / h;
    if (camera->projection == RkProjection::Parallel) {
        const double f = std::max<double>(camera->drawnFar, n * 1.001);
        m[10] = 1 / (f - n);
        m[14] = f / (f - n);
        m[15] = 1;
    } else {
        m[11] = -1;
        m[14] = n;
    }
    glLoadMatrixd(m);
}

void LoadProjection(const RkCamera* camera)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (camera->reversedDepth) {
        LoadReversedProjection(camera);
        glMatrixMode(GL_MODELVIEW);
        return;
    }
    double w = camera->windowWidth, h = camera->windowHeight;
    double n = camera->drawnNear, f = std::max(camera->drawnFar, camera->drawnNear * 1.001f);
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

// Writes `n` rows of a texture from row `y` on at `out`, as GL takes them (each texel with its alpha): false when
// they cannot be had.
using BandSource = std::function<bool(std::uint32_t* out, int y, int n)>;

// How GL is asked to hold a texture: in the layout of the texels handed over (blue, green, red and alpha bytes, the
// kit's pixels as they lie in memory), so that it copies them as they are where another layout would have it
// convert every texel.
constexpr GLenum kTexelLayout = GL_RGBA;

// One level of a texture on its way to GL, its rows handed over as they are made from the level above.
struct LevelRows {
    int width = 0;
    int height = 0;
    int handed = 0; // rows handed to GL so far
    // A row of an odd batch, kept to be halved with the first row of the next batch (and room for that one).
    std::vector<std::uint32_t> pair;
    bool waiting = false;
    std::vector<std::uint32_t> below; // the rows of the level below made from a batch of this one
};

// Hands GL `n` more rows of level `l` and makes from them what they give of the levels below that are made here.
void HandRows(std::vector<LevelRows>& levels, std::size_t l, const std::uint32_t* rows, int n)
{
    LevelRows& level = levels[l];
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), 0, level.handed, level.width, n, GL_BGRA,
                    GL_UNSIGNED_BYTE, rows);
    level.handed += n;
    if (l + 1 == levels.size())
        return;
    const auto w = static_cast<std::size_t>(level.width);
    const auto next = static_cast<std::size_t>(levels[l + 1].width);
    if (level.height == 1) {
        level.below.resize(next);
        HalveTexels(rows, level.width, 1, level.below.data());
        HandRows(levels, l + 1, level.below.data(), 1);
        return;
    }
    level.below.resize((static_cast<std::size_t>(n) / 2 + 1) * next);
    int made = 0;
    if (level.waiting) {
        level.pair.resize(2 * w);
        std::copy_n(rows, w, level.pair.data() + w);
        HalveTexels(level.pair.data(), level.width, 2, level.below.data());
        level.waiting = false;
        made = 1;
        rows += w;
        --n;
    }
    if (const int pairs = n / 2; pairs > 0) {
        HalveTexels(rows, level.width, 2 * pairs, level.below.data() + static_cast<std::size_t>(made) * next);
        made += pairs;
    }
    if (n % 2 != 0) {
        level.pair.resize(2 * w);
        std::copy_n(rows + static_cast<std::size_t>(n - 1) * w, w, level.pair.data());
        level.waiting = true;
    }
    if (made > 0)
        HandRows(levels, l + 1, level.below.data(), made);
}

// Tells a test what a hand-over is about to do (HandOverObserver).
ObserverHook<HandOverObserver> handOverPieces;
ObserverHook<ReadBackObserver> readBackBands;
// A picture of at least this many bytes is had and read back with looks at the stop note; a smaller one takes
// moments.
constexpr std::size_t kLargePictureBytes = std::size_t{16} << 20;
// A band of a picture's read-back: GL reads it in a few milliseconds.
constexpr std::size_t kReadBackBandBytes = std::size_t{2} << 20;

// Bytes of every level of a texture of `width` x `height` texels down to 1 x 1, as GL holds them.
std::size_t BytesOfAllLevels(int width, int height)
{
    std::size_t bytes = 0;
    for (;;) {
        bytes += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        if (width == 1 && height == 1)
            return bytes;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}

// The number of levels GL gives a texture of `width` x `height` texels: down to 1 x 1.
int LevelCount(int width, int height)
{
    int count = 1;
    for (int side = std::max(width, height); side > 1; side /= 2)
        ++count;
    return count;
}

// A software GL takes a texture's memory from the heap and clears all of it in the call that makes the texture's
// first level. Memory the process has not yet written costs far more than the clearing: the system gives each
// page as it is first written, which takes seconds for a few hundred megabytes on a virtual machine, and nothing
// can stop that call. So the room is had here first, written a piece at a time with the stop note looked at
// between, and given back to the heap for GL's call to find. That pays only where the heap serves a block this
// large from itself and keeps it once given back: the heap's settings are the host program's to choose (the kit
// changes no setting of the process it runs in, which may be a browser's), and where the heap maps such a block
// apart, to be unmapped when it is given back, the room is not written.
class TouchedRoom {
public:
    // Has room for `bytes` written: false when the stop note cut it short.
    static bool Take(std::size_t bytes)
    {
#if TAZEL_HEAP_KEEPS_ROOM
        if (bytes >= kWorthTouching) {
            const std::size_t mappedBefore = mallinfo2().hblkhd;
            auto* room = static_cast<char*>(std::malloc(bytes));
            if (!room || mallinfo2().hblkhd >= mappedBefore + bytes) {
                std::free(room); // mapped apart: unmapped as it goes, and GL's call would not find it
                return !win32::StopOrDeadlineCame();
            }
            bool whole = true;
            const auto page = static_cast<std::size_t>(std::max(1L, sysconf(_SC_PAGESIZE)));
            for (std::size_t at = 0; at < bytes; at += kPieceBytes) {
                if (win32::StopOrDeadlineCame()) {
                    whole = false;
                    break;
                }
                const std::size_t end = std::min(bytes, at + kPieceBytes);
                handOverPieces.Post(HandOverPiece::Room, end - at);
                for (std::size_t p = at; p < end; p += page)
                    static_cast<volatile char*>(room)[p] = 0;
            }
            std::free(room);
            return whole;
        }
#endif
        static_cast<void>(bytes);
        return !win32::StopOrDeadlineCame();
    }

private:
    // Below this the pages cost little beside the rest of the hand-over.
    static constexpr std::size_t kWorthTouching = std::size_t{16} << 20;
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
};

// Room taken beside a texture's texels: GL pads the rows of its smallest levels.
constexpr std::size_t kRoomToSpare = std::size_t{1} << 20;

// A software GL clears a frame buffer's colour or depth storage (four bytes a pixel) in the call that makes it, as
// it does a texture's first level: the room of a large one is written first, with the stop note looked at between
// pieces. False when the stop note cut it short. A small one is made at once, stop or not, as its picture is
// drawn (a draw asked to stop still shows its background).
bool TakeRoomOfBuffer(int width, int height)
{
    const std::size_t bytes =
        static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4;
    return bytes < kLargePictureBytes || TouchedRoom::Take(bytes + kRoomToSpare);
}

// Hands GL a texture of `width` x `rows` texels and the smaller levels of it; `source` writes the texels a band of
// rows at a time, as GL takes them (each with its alpha), into a small buffer. While halving is exact, each band
// gives the rows it makes of the levels below, as GL would make them (mipmaps.h), while it is in the cache; GL
// makes the levels below the last one made here from that one, a level at a time. No level is held whole outside
// GL. GL's hand-over of a few hundred megabytes takes seconds on a busy machine: the stop note (a stop signal, the
// run's deadline) is looked at between pieces, each of at most a band of rows, a megabyte of the room GL takes
// (TouchedRoom) or one level GL makes. False when the stop note cut it short or `source` gave up.
bool HandOver(GLenum internalFormat, int width, int rows, const BandSource& source)
{
    // Room for every level is held from the start, by a filter that reads them (without, GL would hold the image
    // twice for a moment when they come); the material's own filter is set when the texture is used.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000); // as a hand-over cut short may have left it
    std::vector<LevelRows> levels(1);
    levels[0].width = width;
    levels[0].height = rows;
    for (;;) {
        const LevelRows& last = levels.back();
        if ((last.width == 1 && last.height == 1) || !HalvesExactly(last.width, last.height))
            break;
        LevelRows below;
        below.width = std::max(1, last.width / 2);
        below.height = std::max(1, last.height / 2);
        levels.push_back(std::move(below));
    }
    const auto w = static_cast<std::size_t>(width);
    // An even number of rows of about a megabyte.
    constexpr std::size_t kBandTexels = std::size_t{1} << 18;
    const int band = static_cast<int>(std::max<std::size_t>(2, kBandTexels / w & ~std::size_t{1}));
    const auto staged =
        std::make_unique_for_overwrite<std::uint32_t[]>(w * static_cast<std::size_t>(std::min(band, rows)));
    // The first level's call takes room for them all.
    if (!TouchedRoom::Take(BytesOfAllLevels(width, rows) + kRoomToSpare))
        return false;
    for (std::size_t l = 0; l < levels.size(); ++l)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), internalFormat, levels[l].width, levels[l].height, 0,
                     GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    for (int y = 0; y < rows; y += band) {
        if (win32::StopOrDeadlineCame())
            return false;
        const int n = std::min(band, rows - y);
        handOverPieces.Post(HandOverPiece::Rows, static_cast<std::size_t>(n) * w * 4);
        if (!source(staged.get(), y, n))
            return false;
        HandRows(levels, 0, staged.get(), n);
    }
    const int count = LevelCount(width, rows);
    for (int l = static_cast<int>(levels.size()) - 1; l + 1 < count; ++l) {
        if (win32::StopOrDeadlineCame())
            return false;
        handOverPieces.Post(HandOverPiece::Level, static_cast<std::size_t>(std::max(1, width >> (l + 1))) *
                                                      static_cast<std::size_t>(std::max(1, rows >> (l + 1))) * 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, l);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, l + 1);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    return true;
}

// GL keeps one error flag: an error of the frame's drawing before a texture's upload is kept here, so that the
// upload's own failure is told apart from it and the frame is still reported as failed.
bool errorBeforeUpload = false;

// Set by tests: textures are handed to GL with no internal format, which GL refuses.
bool refuseUploads = false;

// Tells who asked for it of each texture GL could not take.
RkTextureRefusedFunc textureRefusedHook = nullptr;

// The texels GL holds of a texture whose own copy was let go after an earlier upload (bound): a change of its
// mask needs them again. False when GL cannot give them.
bool ReadBack(Raster& image)
{
    std::vector<std::uint32_t> texels;
    texels.reserve(static_cast<std::size_t>(image.width) * image.height);
    texels.resize(texels.capacity());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    image.pixels = std::move(texels);
    return true;
}

// Hands the texture's current frame to GL: its texels as they are, or with the mask's texels made transparent.
// False when a stop signal or the run's deadline cut it short.
bool HandOverTexels(const RkTexture* texture)
{
    const Raster& image = texture->image;
    const int rows = texture->frames > 1 ? image.width : image.height;
    const auto w = static_cast<std::size_t>(image.width);
    const std::uint32_t* pixels = image.pixels.data() + static_cast<std::size_t>(texture->frame) * rows * w;
    const std::uint8_t* mask =
        texture->mask.empty() ? nullptr : texture->mask.data() + static_cast<std::size_t>(texture->frame) * rows * w;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return HandOver(refuseUploads ? GL_NONE : kTexelLayout, image.width, rows,
                    [&](std::uint32_t* staged, int y, int n) {
                        const std::size_t from = static_cast<std::size_t>(y) * w;
                        const std::size_t count = static_cast<std::size_t>(n) * w;
                        if (mask) {
                            for (std::size_t i = 0; i < count; ++i)
                                staged[i] = (pixels[from + i] & 0xFFFFFF) | (mask[from + i] ? 0xFF000000u : 0);
                        } else {
                            for (std::size_t i = 0; i < count; ++i)
                                staged[i] = pixels[from + i] | 0xFF000000u;
                        }
                        return true;
                    });
}

// Tells whoever asked of a texture GL could not take.
void TellRefused(RkTexture* texture)
{
    if (textureRefusedHook)
        textureRefusedHook(texture);
}

// GL could not take the texture: it is drawn no more (the shapes that use it are drawn plain) and its texels go.
void RefuseTexture(RkTexture* texture)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    FreeTextureName(texture->glName);
    texture->glName = 0;
    texture->glRefused = true;
    std::vector<std::uint32_t>().swap(texture->image.pixels);
}

// Binds the texture, handing it to GL first when it changed. False when it cannot be drawn: GL refused it now
// or before.
bool UploadTexture(RkTexture* texture)
{
    if (texture->glRefused)
        return false;
    if (!texture->glName)
        glGenTextures(1, &texture->glName);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    // A large texture takes a while to hand over: once a stop signal came or the run's time is up it is not (or
    // not to its end), the draw is given up, and the program can end.
    if (!texture->glDirty)
        return true;
    if (win32::StopOrDeadlineCame()) {
        drawGivenUp = true;
        return true;
    }
    errorBeforeUpload = glGetError() != GL_NO_ERROR || errorBeforeUpload;
    Raster& image = texture->image;
    // Its own texels were let go after an earlier upload, which GL still holds.
    if (image.pixels.empty() && !ReadBack(image)) {
        RefuseTexture(texture);
        TellRefused(texture);
        return false;
    }
    if (!HandOverTexels(texture)) {
        drawGivenUp = true;
        return true;
    }
    if (glGetError() != GL_NO_ERROR) {
        RefuseTexture(texture);
        TellRefused(texture);
        return false;
    }
    texture->glDirty = false;
    if (!StacksFrames(image))
        std::vector<std::uint32_t>().swap(image.pixels); // the mask stays: it tells how the texture is drawn
    return true;
}

// Whether the batch's vertices still suit its material's sampling.
bool BatchCurrent(const Batch& batch)
{
    return batch.geometry == batch.material->geometry && batch.lightSampling == batch.material->lightSampling;
}

// How a buffer's data are written: straight into the GL buffer, mapped, or into memory of our own that is
// copied over at the end.
enum class Write { Mapped, Copied };

// What a software GL takes besides a buffer's own bytes while it takes the buffer and draws from it (its
// copies of a portion's vertices, its bins of triangles): the room a buffer must find above its size.
constexpr std::size_t kDriverHeadroom = std::size_t{48} << 20;
// Buffers from this size on have their room checked; the many small buffers of a world of small shapes are
// not (a check costs a mapping of the headroom and its release).
constexpr std::size_t kCheckedBuffer = std::size_t{1} << 20;

// Has GL take a buffer of `bytes` for `target`, or throws std::bad_alloc when the memory is not there. A
// software GL takes a buffer's memory from the process's own, and where it cannot get it (an address space
// nearly full under a cap) it faults inside its own code rather than tell: so the room for the buffer and
// what drawing from it takes is had once, just before, and a GL that tells it is out of memory is heard.
void TakeBuffer(GLenum target, std::size_t bytes)
{
    if (bytes >= kCheckedBuffer) {
        void* room = std::malloc(bytes + kDriverHeadroom);
        if (!room)
            throw std::bad_alloc();
        std::free(room);
    }
    errorBeforeUpload = glGetError() != GL_NO_ERROR || errorBeforeUpload;
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
    if (glGetError() == GL_OUT_OF_MEMORY)
        throw std::bad_alloc();
}

// Room for a buffer's data in the GL buffer bound to `target`. Mapped where GL lets it be mapped (else copied),
// so that a large mesh's data are not held twice.
class BufferSink {
public:
    BufferSink(GLenum target, std::size_t bytes, Write write) : target_(target)
    {
        TakeBuffer(target, bytes);
        const bool map = write == Write::Mapped && bytes > 0;
        at_ = map ? static_cast<unsigned char*>(glMapBuffer(target, GL_WRITE_ONLY)) : nullptr;
        mapped_ = at_ != nullptr;
        if (!mapped_) {
            own_.resize(bytes);
            at_ = own_.data();
        }
        start_ = at_;
    }
    BufferSink(const BufferSink&) = delete;
    BufferSink& operator=(const BufferSink&) = delete;
    ~BufferSink()
    {
        if (mapped_)
            glUnmapBuffer(target_);
        else if (!own_.empty())
            glBufferSubData(target_, 0, static_cast<GLsizeiptr>(own_.size()), own_.data());
    }

    void Put(const void* data, std::size_t size)
    {
        std::memcpy(at_, data, size);
        at_ += size;
    }
    std::size_t Written() const { return static_cast<std::size_t>(at_ - start_); }
    // What was put is not wanted (the layout was given up): a copy is not handed to GL.
    void Drop() { std::vector<unsigned char>().swap(own_); }

private:
    GLenum target_;
    bool mapped_ = false;
    std::vector<unsigned char> own_;
    unsigned char* start_ = nullptr;
    unsigned char* at_ = nullptr;
};

// A layout's vertices, position, normal and texture coordinates each.
class VertexSink {
public:
    explicit VertexSink(std::size_t count) : buffer_(GL_ARRAY_BUFFER, count * kStride, Write::Mapped) {}

    void Add(const Vertex& v, const RkV3d& normal)
    {
        const float data[kFloatsPerVertex] = {v.position.x, v.position.y, v.position.z, normal.x, normal.y, normal.z,
                                              v.uv.u,       v.uv.v};
        buffer_.Put(data, sizeof data);
    }
    GLuint Count() const { return static_cast<GLuint>(buffer_.Written() / kStride); }
    void Drop() { buffer_.Drop(); }

private:
    BufferSink buffer_;
};

// Solid faces and points lit at their vertices use nothing of the face at a corner: corners of one mesh vertex
// share one GL vertex (a point drawn once however many corners name it). Lit by facet, or drawn as outlines,
// every corner has a vertex of its own.
bool SharesVertices(RkGeometrySampling geometry, RkLightSampling lightSampling)
{
    return geometry != RkGeometrySampling::Wireframe && lightSampling == RkLightSampling::Vertex;
}

// A layout's indices, 16 or 32 bits each. They are copied into their GL buffer at the end rather than mapped:
// the vertex buffer is mapped meanwhile, and a software GL draws from two buffers filled while both were
// mapped markedly slower (a grid of 160,000 quads took three fifths more processor time to show at 640 x 480,
// with twice the page faults). The indices are the smaller of the two for most meshes, so they are the ones
// held twice for a moment.
class IndexSink {
public:
    IndexSink(std::size_t count, GLenum type)
        : type_(type), size_(type == GL_UNSIGNED_SHORT ? 2 : 4),
          buffer_(GL_ELEMENT_ARRAY_BUFFER, count * size_, Write::Copied)
    {
    }

    void Triangle(GLuint a, GLuint b, GLuint c)
    {
        for (GLuint number : {a, b, c}) {
            if (type_ == GL_UNSIGNED_SHORT) {
                const auto narrow = static_cast<GLushort>(number);
                buffer_.Put(&narrow, sizeof narrow);
            } else {
                buffer_.Put(&number, sizeof number);
            }
        }
    }
    std::size_t Written() const { return buffer_.Written() / size_; }
    void Drop() { buffer_.Drop(); }

private:
    GLenum type_;
    std::size_t size_;
    BufferSink buffer_;
};

// Whether faces drawn so are filled with triangles (points and outlines use the corners alone).
bool Filled(RkGeometrySampling geometry) { return geometry == RkGeometrySampling::Solid; }

// Emits the triangles of a face whose corners' vertices were just appended: the fan, or the kept triangles,
// whose added points get vertices of their own next, each blended from the points it lies between.
template <class NormalAt, class Emit>
void EmitTriangles(VertexSink& vertices, const Mesh& mesh, const Face& face, const SplitFace& split,
                   NormalAt&& normalAt, Emit&& emit)
{
    struct Made {
        Vertex vertex;
        RkV3d normal;
    };
    if (split.added.empty()) {
        ForEachTriangle(face.count, split, emit); // a fan, nearly always: nothing to blend
        return;
    }
    thread_local std::vector<Made> made; // the added points so far, each with its normal
    made.clear();
    for (const AddedPoint& point : split.added) {
        Made m;
        m.vertex.position = point.position;
        for (int k = 0; k < 4; ++k) {
            const int from = point.from[k];
            if (from < 0 || from >= face.count + static_cast<int>(made.size()))
                continue;
            const Made source = from < face.count ? Made{mesh.vertices[mesh.corners[face.first + from]], normalAt(from)}
                                                  : made[from - face.count];
            m.vertex.uv.u += point.weight[k] * source.vertex.uv.u;
            m.vertex.uv.v += point.weight[k] * source.vertex.uv.v;
            m.normal = Add(m.normal, Scale(source.normal, point.weight[k]));
        }
        if (!Normalize(m.normal))
            m.normal = normalAt(0);
        made.push_back(m);
        vertices.Add(m.vertex, m.normal);
    }
    ForEachTriangle(face.count, split, emit);
}

// Calls f with the number of every face of the group, in order.
// The faces of every group, each group's in ascending order, sorted out in one pass over the faces: a mesh
// whose every polygon has a material of its own has as many groups as faces.
struct FacesByGroup {
    std::vector<std::uint32_t> first; // per group, and one past the last: where its faces start in `faces`
    std::vector<std::uint32_t> faces;

    FacesByGroup(const Grouping& grouping, std::size_t faceCount)
    {
        const std::size_t groups = grouping.sampling.size();
        first.assign(groups + 1, 0);
        if (grouping.groupOf.empty()) {
            first.assign(groups + 1, static_cast<std::uint32_t>(faceCount));
            if (groups > 0)
                first[0] = 0;
            faces.resize(faceCount);
            for (std::uint32_t f = 0; f < faceCount; ++f)
                faces[f] = f;
            return;
        }
        for (std::uint32_t group : grouping.groupOf)
            ++first[group + 1];
        for (std::size_t g = 0; g < groups; ++g)
            first[g + 1] += first[g];
        faces.resize(faceCount);
        std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
        for (std::uint32_t f = 0; f < faceCount; ++f)
            faces[next[grouping.groupOf[f]]++] = f;
    }
    template <class F> void ForEach(std::uint32_t group, F&& f) const
    {
        for (std::uint32_t i = first[group]; i < first[group + 1]; ++i)
            f(faces[i]);
    }
};

// Fills the layout's buffers with the mesh's faces, group after group; the faces that do not fan are drawn
// with the triangles of `split`. False when the stop note said to give up before every face was laid out (the
// layout is then unusable).
bool FillLayout(GlLayout& layout, const Mesh& mesh, const FaceSplit& split)
{
    const Grouping& grouping = layout.grouping;
    const std::size_t faces = mesh.faces.size();
    const auto groups = static_cast<std::uint32_t>(grouping.sampling.size());
    const FacesByGroup byGroup(grouping, faces);
    // Room for the most the buffers can need, taken once: a large mesh would otherwise briefly hold its
    // buffers up to twice over while they grow.
    std::size_t vertexRoom = 0, indexRoom = 0;
    for (std::uint32_t group = 0; group < groups; ++group) {
        // Named apart rather than bound: the lambdas below take them, which clang 14 does not allow for bindings.
        const RkGeometrySampling geometry = grouping.sampling[group].first;
        const RkLightSampling lightSampling = grouping.sampling[group].second;
        std::size_t corners = 0, added = 0;
        byGroup.ForEach(group, [&](std::uint32_t f) {
            const int count = mesh.faces[f].count;
            corners += count;
            if (!Filled(geometry))
                return;
            const SplitFace tessellated = split.Find(f);
            if (tessellated.Fans()) {
                indexRoom += 3 * static_cast<std::size_t>(std::max(count - 2, 0));
            } else {
                indexRoom += tessellated.corners.size();
                added += tessellated.added.size();
            }
        });
        vertexRoom += SharesVertices(geometry, lightSampling) ? std::min(corners, mesh.vertices.size()) : corners;
        vertexRoom += added;
    }
    // A large mesh's buffers take a while to be had: not taken once the draw is to give up.
    if (win32::StopOrDeadlineCame())
        return false;
    glGenBuffers(1, &layout.vertexBuffer);
    glGenBuffers(1, &layout.indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, layout.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, layout.indexBuffer);
    layout.indexType = vertexRoom <= 0x10000 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    bool givenUp = false;
    {
        VertexSink vertices(vertexRoom);
        IndexSink indices(indexRoom, layout.indexType);
        std::vector<GLuint> shared; // per mesh vertex: its GL vertex in the batch, or kNone
        constexpr GLuint kNone = ~GLuint{0};
        std::uint32_t laidOut = 0;
        layout.ranges.assign(groups, BatchRange{});
        for (std::uint32_t group = 0; group < groups; ++group) {
            const RkGeometrySampling geometry = grouping.sampling[group].first;
            const RkLightSampling lightSampling = grouping.sampling[group].second;
            BatchRange& range = layout.ranges[group];
            range.firstVertex = static_cast<GLint>(vertices.Count());
            range.firstIndex = indices.Written();
            const bool sharing = SharesVertices(geometry, lightSampling);
            const bool outlines = geometry == RkGeometrySampling::Wireframe;
            const bool facet = lightSampling == RkLightSampling::Facet;
            const bool filled = Filled(geometry);
            // Every entry is kNone between groups: a group resets only the vertices it numbered.
            if (sharing && shared.empty())
                shared.assign(mesh.vertices.size(), kNone);
            byGroup.ForEach(group, [&](std::uint32_t f) {
                if (givenUp || (givenUp = win32::StopOrDeadlineCameAtStep(++laidOut, kFacesPerStopLook)))
                    return;
                const Face& face = mesh.faces[f];
                const int* corner = mesh.corners.data() + face.first;
                const SplitFace tessellated = filled ? split.Find(f) : SplitFace{};
                if (sharing) {
                    GLuint numbers[kRkMaxPolygonVertices];
                    for (int i = 0; i < face.count; ++i) {
                        GLuint& number = shared[corner[i]];
                        if (number == kNone) {
                            number = vertices.Count();
                            vertices.Add(mesh.vertices[corner[i]], mesh.smoothNormals[corner[i]]);
                        }
                        numbers[i] = number;
                    }
                    const GLuint firstAdded = vertices.Count();
                    auto number = [&](int point) {
                        return point < face.count ? numbers[point] : firstAdded + (point - face.count);
                    };
                    auto normalAt = [&](int i) { return mesh.smoothNormals[corner[i]]; };
                    if (filled)
                        EmitTriangles(vertices, mesh, face, tessellated, normalAt,
                                      [&](int a, int b, int c) { indices.Triangle(number(a), number(b), number(c)); });
                    return;
                }
                const GLuint base = vertices.Count();
                const RkV3d faceNormal = facet ? FaceNormal(mesh, face) : RkV3d{};
                auto normalAt = [&](int i) -> const RkV3d& {
                    return facet && Length(faceNormal) > 0 ? faceNormal : mesh.smoothNormals[corner[i]];
                };
                for (int i = 0; i < face.count; ++i)
                    vertices.Add(mesh.vertices[corner[i]], normalAt(i));
                if (filled)
                    EmitTriangles(vertices, mesh, face, tessellated, normalAt,
                                  [&](int a, int b, int c) { indices.Triangle(base + a, base + b, base + c); });
                if (outlines) {
                    range.loopFirst.push_back(static_cast<GLint>(base));
                    range.loopCount.push_back(face.count);
                }
            });
            if (sharing)
                byGroup.ForEach(group, [&](std::uint32_t f) {
                    const Face& face = mesh.faces[f];
                    for (int i = 0; i < face.count; ++i)
                        shared[mesh.corners[face.first + i]] = kNone;
                });
            range.vertexCount = static_cast<GLsizei>(vertices.Count()) - range.firstVertex;
            range.indexCount = static_cast<GLsizei>(indices.Written() - range.firstIndex);
        }
        if (givenUp) {
            vertices.Drop();
            indices.Drop();
        }
    }
    return !givenUp;
}

// The mesh's layout for this grouping: one a clump of the same mesh already draws with, or a new one; null when
// the stop note said to give up while it was laid out.
std::shared_ptr<GlLayout> LayoutFor(Mesh& mesh, Grouping&& grouping)
{
    std::erase_if(mesh.layouts, [](const std::weak_ptr<GlLayout>& layout) { return layout.expired(); });
    for (const std::weak_ptr<GlLayout>& held : mesh.layouts)
        if (std::shared_ptr<GlLayout> layout = held.lock(); layout->grouping == grouping)
            return layout;
    auto layout = std::make_shared<GlLayout>();
    layout->grouping = std::move(grouping);
    if (!FillLayout(*layout, mesh, *SplitOf(mesh)))
        return nullptr;
    mesh.layouts.push_back(layout);
    return layout;
}

// Makes the clump's draw cache anew; false, the cache left as it was, when the draw under way gave up meanwhile.
bool BuildDrawCache(RkClump* clump)
{
    // The clump's own share of its mesh, which the layout is kept with.
    Mesh& mesh = *clump->mesh;
    DerivedMesh(clump);
    // Polygons grouped by material, in the order each material first appears.
    std::vector<RkMaterial*> order;
    std::unordered_map<RkMaterial*, std::uint32_t> groups;
    Grouping grouping;
    grouping.groupOf.reserve(clump->materials.size());
    const RkMaterial* last = nullptr; // polygons mostly come in runs of one material
    std::uint32_t group = 0;
    for (RkMaterial* material : clump->materials) {
        if (material != last) {
            auto [at, added] = groups.try_emplace(material, static_cast<std::uint32_t>(order.size()));
            if (added) {
                order.push_back(material);
                grouping.sampling.emplace_back(material->geometry, material->lightSampling);
            }
            last = material;
            group = at->second;
        }
        grouping.groupOf.push_back(group);
    }
    if (order.size() == 1)
        std::vector<std::uint32_t>().swap(grouping.groupOf); // one group: every face is in it
    std::shared_ptr<GlLayout> layout = LayoutFor(mesh, std::move(grouping));
    if (!layout) {
        drawGivenUp = true;
        return false;
    }
    if (!clump->draw)
        clump->draw.reset(std::make_unique<DrawCache>().release());
    DrawCache& cache = *clump->draw;
    cache.layout = std::move(layout);
    cache.batches.clear();
    for (std::size_t group = 0; group < order.size(); ++group)
        cache.batches.push_back({order[group], order[group]->geometry, order[group]->lightSampling,
                                 &cache.layout->ranges[group]});
    clump->drawDirty = false;
    return true;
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
    // A texture GL cannot take leaves the faces plain; one GL refused as it was made is told at its first use, by
    // then known to whoever asked for it.
    const bool live = texture && IsLive(texture, Kind::Texture);
    if (live && std::exchange(texture->refusalUntold, false))
        TellRefused(texture);
    bool textured = live && !texture->glRefused;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        textured = UploadTexture(texture);
    }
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
        bool filter = material->textureModes & kRkTextureFilter;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        // Wrapping is the texture object's state in GL, but a mode of the material here: one texture serves
        // materials that repeat it and materials that clamp it, so every application sets both axes.
        const int modes = material->textureModes;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (modes & kRkTextureClampU) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (modes & kRkTextureClampV) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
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

void DrawBatch(const Batch& batch, GLenum indexType)
{
    const RkMaterial* material = batch.material;
    const BatchRange& range = *batch.range;
    switch (material->geometry) {
    case RkGeometrySampling::PointCloud:
        glPointSize(kPointPixels);
        glDrawArrays(GL_POINTS, range.firstVertex, range.vertexCount);
        break;
    case RkGeometrySampling::Wireframe:
        glMultiDrawArrays(GL_LINE_LOOP, range.loopFirst.data(), range.loopCount.data(),
                          static_cast<GLsizei>(range.loopFirst.size()));
        break;
    default: {
        // In portions, so that a software GL never holds more than a portion's triangles undrawn.
        const std::size_t indexSize = indexType == GL_UNSIGNED_SHORT ? sizeof(GLushort) : sizeof(GLuint);
        for (GLsizei done = 0; done < range.indexCount;) {
            const GLsizei count = std::min<GLsizei>(range.indexCount - done, kTrianglesPerFlush * 3);
            if (pendingTriangles + count / 3 > kTrianglesPerFlush) {
                glFlush();
                pendingTriangles = 0;
            }
            glDrawElements(GL_TRIANGLES, count, indexType,
                           reinterpret_cast<const void*>((range.firstIndex + done) * indexSize));
            pendingTriangles += count / 3;
            done += count;
        }
        break;
    }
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
    glBindBuffer(GL_ARRAY_BUFFER, clump->draw->layout->vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, clump->draw->layout->indexBuffer);
    glVertexPointer(3, GL_FLOAT, kStride, nullptr);
    glNormalPointer(GL_FLOAT, kStride, reinterpret_cast<const void*>(kNormalOffset * sizeof(float)));
    glTexCoordPointer(2, GL_FLOAT, kStride, reinterpret_cast<const void*>(kUVOffset * sizeof(float)));
}

// The corners of the mesh's box in eye space.
using EyeBox = std::array<RkV3d, 8>;

EyeBox EyeCorners(const Mesh& mesh, const RkMatrix& modelView)
{
    EyeBox eye;
    for (int corner = 0; corner < 8; ++corner) {
        const RkV3d local{corner & 1 ? mesh.boxMax.x : mesh.boxMin.x, corner & 2 ? mesh.boxMax.y : mesh.boxMin.y,
                          corner & 4 ? mesh.boxMax.z : mesh.boxMin.z};
        eye[corner] = TransformPoint(modelView, local);
    }
    return eye;
}

// Whether none of the clump's own geometry can reach the camera's viewport: every corner of its box lies
// beyond one and the same side of the view volume between the planes `nearClip` and `farClip`. The volume is
// taken a little larger than the camera's, so that nothing GL would still draw at an edge is left out.
bool OutsideView(const EyeBox& box, const RkCamera* camera, float nearClip, float farClip)
{
    constexpr float kLoose = 1.01f;
    const bool perspective = camera->projection != RkProjection::Parallel;
    const float w = camera->windowWidth * kLoose;
    const float h = camera->windowHeight * kLoose;
    const float n = nearClip / kLoose;
    const float f = std::max(farClip, nearClip * 1.001f) * kLoose;
    int outside[6] = {}; // corners beyond the near, far, left, right, bottom and top sides
    for (const RkV3d& eye : box) {
        const float depth = -eye.z;
        const float scale = perspective ? std::max(depth, 0.0f) : 1.0f;
        outside[0] += depth < n;
        outside[1] += depth > f;
        outside[2] += eye.x < -w * scale;
        outside[3] += eye.x > w * scale;
        outside[4] += eye.y < -h * scale;
        outside[5] += eye.y > h * scale;
    }
    return std::any_of(std::begin(outside), std::end(outside), [](int count) { return count == 8; });
}

// Whether the clump's faces can give no fragment at all: its box lies wholly in front of the near plane and
// its outline on the viewport holds no pixel centre. GL makes a fragment of a filled face only at a pixel
// centre inside it, so such a clump draws nothing, and a world seen from afar skips thousands of clumps
// smaller than a pixel. Points and lines are drawn wider than their outline, so they are always drawn.
bool CoversNoPixelCentre(const RkClump* clump, const EyeBox& box, const RkCamera* camera)
{
    for (const Batch& batch : clump->draw->batches)
        if (batch.material->geometry == RkGeometrySampling::PointCloud ||
            batch.material->geometry == RkGeometrySampling::Wireframe)
            return false;
    if (camera->windowWidth <= 0 || camera->windowHeight <= 0)
        return false;
    const bool perspective = camera->projection != RkProjection::Parallel;
    constexpr float kBig = std::numeric_limits<float>::max();
    float lowX = kBig, lowY = kBig, highX = -kBig, highY = -kBig;
    for (const RkV3d& eye : box) {
        const float depth = -eye.z;
        if (perspective && !(depth >= camera->drawnNear))
            return false; // cut by the near plane (or behind the eye): its outline is not the corners'
        const float toPlane = perspective ? 1.0f / depth : 1.0f;
        const float x = eye.x * toPlane / camera->windowWidth;
        const float y = eye.y * toPlane / camera->windowHeight;
        lowX = std::min(lowX, x);
        highX = std::max(highX, x);
        lowY = std::min(lowY, y);
        highY = std::max(highY, y);
    }
    // From -1..1 to pixels of the viewport, whose pixel centres lie at k + 0.5. The slack is far wider than
    // the difference between this arithmetic and GL's, and than GL's snapping of vertices to its sub-pixel grid.
    constexpr float kSlack = 1.0f / 16;
    const auto noCentreBetween = [](float low, float high, int pixels) {
        const float from = (low + 1) * 0.5f * static_cast<float>(pixels) - kSlack;
        const float to = (high + 1) * 0.5f * static_cast<float>(pixels) + kSlack;
        if (!std::isfinite(from) || !std::isfinite(to))
            return false;
        return std::floor(to - 0.5f) < std::ceil(from - 0.5f);
    };
    return noCentreBetween(lowX, highX, camera->viewport.w) || noCentreBetween(lowY, highY, camera->viewport.h);
}

// Draws the clump's own opaque batches, and collects its translucent ones.
void DrawBatches(RkClump* clump, const RkMatrix& ltm, const RkMatrix& modelView, std::vector<Pending>& later)
{
    bool mirrored = Determinant3(ltm) < 0;
    bool bound = false;
    const Mesh& mesh = MeshOf(clump);
    for (const Batch& batch : clump->draw->batches) {
        if (Translucent(batch.material)) {
            RkV3d centre = Scale(Add(mesh.boxMin, mesh.boxMax), 0.5f);
            later.push_back({clump, &batch, modelView, mirrored, TransformPoint(modelView, centre).z});
            continue;
        }
        if (!bound) {
            BindClump(clump, modelView, mirrored);
            bound = true;
        }
        ApplyMaterial(batch.material);
        DrawBatch(batch, clump->draw->layout->indexType);
    }
}

// Draws the opaque batches of the clump and its children, and collects the translucent ones; gives up (false)
// once the stop note says so.
bool DrawTree(RkClump* clump, const RkCamera* camera, const RkMatrix& view, std::vector<Pending>& later)
{
    if (GiveUpNow())
        return false;
    if (PolygonCount(clump) > 0) {
        if ((clump->drawDirty || !clump->draw
                || !std::all_of(clump->draw->batches.begin(), clump->draw->batches.end(), BatchCurrent))
            && !BuildDrawCache(clump))
            return false;
        RkMatrix ltm = LocalToWorld(clump, camera);
        RkMatrix modelView = Multiply(ltm, view);
        const EyeBox box = EyeCorners(DerivedMesh(clump), modelView);
        if (!OutsideView(box, camera, camera->drawnNear, camera->drawnFar) && !CoversNoPixelCentre(clump, box, camera))
            DrawBatches(clump, ltm, modelView, later);
    }
    for (RkClump* child = clump->firstChild; child; child = child->next)
        if (!DrawTree(child, camera, view, later))
            return false;
    return true;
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
        if (GiveUpNow())
            break;
        BindClump(p.clump, p.modelView, p.mirrored);
        ApplyMaterial(p.batch->material);
        DrawBatch(*p.batch, p.clump->draw->layout->indexType);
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
    // Reversed depth keeps the order of the usual one: of two faces at one depth the later is drawn.
    ClipDepthZeroToOne(camera->reversedDepth);
    glDepthFunc(camera->reversedDepth ? GL_GEQUAL : GL_LEQUAL);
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
    ClipDepthZeroToOne(false);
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
    errorBeforeUpload = false;
    MatchDepthBuffer(camera);
    if (drawGivenUp)
        return 1;
    BeginDrawing(camera, scene);
    RkMatrix view = ViewMatrix(camera);
    std::vector<Pending> later;
    clumpsWalked = 0;
    for (RkClump* root : roots)
        if (!DrawTree(root, camera, view, later))
            break;
    if (!drawGivenUp)
        DrawTranslucent(later);
    EndDrawing();
    const bool failed = glGetError() != GL_NO_ERROR || errorBeforeUpload;
    return failed ? Fail(RkError::RenderFailed, 0) : 1;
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

void FreeDrawCache(DrawCache* cache) { std::default_delete<DrawCache>()(cache); }

void FreeFramebuffer(Framebuffer* fb) { std::default_delete<Framebuffer>()(fb); }

void FreeTextureName(unsigned name)
{
    if (name && HaveGL() && EnsureGL())
        glDeleteTextures(1, &name);
}

void RefuseTextureUploads(bool refuse) { refuseUploads = refuse; }

HandOverObserver ObserveHandOver(HandOverObserver observer) { return handOverPieces.Set(observer); }
ReadBackObserver ObserveReadBack(ReadBackObserver observer) { return readBackBands.Set(observer); }

bool HandOverRows(RkTexture* texture, const std::function<bool(std::uint32_t* row, int y)>& row)
{
    const Raster& image = texture->image;
    glGenTextures(1, &texture->glName);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    errorBeforeUpload = glGetError() != GL_NO_ERROR || errorBeforeUpload;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const auto w = static_cast<std::size_t>(image.width);
    const bool handed = HandOver(refuseUploads ? GL_NONE : kTexelLayout, image.width, image.height,
                                 [&](std::uint32_t* staged, int y, int n) {
                                     for (int i = 0; i < n; ++i) {
                                         std::uint32_t* texels = staged + static_cast<std::size_t>(i) * w;
                                         if (!row(texels, y + i))
                                             return false;
                                         for (std::size_t x = 0; x < w; ++x)
                                             texels[x] |= 0xFF000000u;
                                     }
                                     return true;
                                 });
    if (!handed)
        return false;
    if (glGetError() != GL_NO_ERROR) {
        RefuseTexture(texture);
        texture->refusalUntold = true;
    }
    texture->glDirty = false;
    return true;
}

// Reads the frame buffer's `w` x `h` pixels at (`x`, `y`) into `pixels` top-down, 0x00RRGGBB, into its own storage
// (kept from frame to frame). A large picture's read-back takes seconds on a busy machine when done in one call,
// so the storage is had a piece at a time and the rows are read a band at a time, each turned over in place (GL
// rows run bottom-up) while it is in the cache, with the stop note looked at between (for a large picture only: a
// small one is read whole, stop or not, as its frame buffer is made). False when the stop note cut it short
// (`pixels` then holds no picture).
bool ReadBack(GLint x, GLint y, GLsizei w, GLsizei h, std::vector<std::uint32_t>& pixels)
{
    const std::size_t width = static_cast<std::size_t>(std::max(0, w));
    const std::size_t size = width * static_cast<std::size_t>(std::max(0, h));
    const bool large = size * 4 >= kLargePictureBytes;
    if (pixels.size() != size) {
        if (!large)
            pixels.assign(size, 0);
        else if (!win32::ClearedUnlessStopped(pixels, size))
            return false;
    }
    if (size == 0)
        return true;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const int band = std::max(1, static_cast<int>(kReadBackBandBytes / (width * 4)));
    for (int read = 0; read < h; read += band) {
        if (large && win32::StopOrDeadlineCame())
            return false;
        const int n = std::min(band, h - read);
        readBackBands.Post(static_cast<std::size_t>(n) * width * 4);
        // GL's rows `read` .. `read + n - 1` (bottom-up) are the picture's rows h - read - n .. h - read - 1.
        std::uint32_t* first = pixels.data() + static_cast<std::size_t>(h - read - n) * width;
        glReadPixels(x, y + read, w, n, GL_BGRA, GL_UNSIGNED_BYTE, first);
        for (int row = 0; row < n / 2; ++row)
            std::swap_ranges(first + static_cast<std::size_t>(row) * width,
                             first + static_cast<std::size_t>(row + 1) * width,
                             first + static_cast<std::size_t>(n - 1 - row) * width);
        for (std::uint32_t* pixel = first; pixel != first + static_cast<std::size_t>(n) * width; ++pixel)
            *pixel &= 0xFFFFFF;
    }
    return true;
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

RkTextureRefusedFunc rkSetTextureRefusedHook(RkTextureRefusedFunc hook) { return std::exchange(rk::textureRefusedHook, hook); }

RkCamera* rkBeginCameraUpdate(RkCamera* camera, void* deviceArgument)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (rk::cameraInUpdate && rk::cameraInUpdate != camera)
        return rk::Fail(RkError::NotInUpdate); // another camera's update is under way
    if (!rk::EnsureGL())
        return nullptr;
    if (!camera->framebuffer) {
        camera->framebuffer = rk::MakeFramebuffer(camera->maxWidth, camera->maxHeight);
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
    rk::drawGivenUp = false;
    return camera;
}

RkCamera* rkClearCameraViewport(RkCamera* camera)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (rk::cameraInUpdate != camera)
        return rk::Fail(RkError::NotInUpdate);
    glClearColor(camera->back.r, camera->back.g, camera->back.b, 1);
    glClearDepth(camera->framebuffer->floatAttached ? 0 : 1);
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
    // Half a picture is not shown: after a draw given up, the last whole one stays.
    const bool keepLast = rk::drawGivenUp && image.width == w && image.height == h;
    bool readWhole = true;
    if (!keepLast) {
        image.width = w;
        image.height = h;
        readWhole = rk::ReadBack(x, y, w, h, image.pixels);
        if (!readWhole) {
            image.width = 0;
            image.height = 0;
            image.pixels.clear();
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rk::cameraInUpdate = nullptr;
    if (keepLast)
        return camera;
    if (!readWhole)
        return rk::Fail(RkError::RenderFailed);
    if (glGetError() != GL_NO_ERROR)
        return rk::Fail(RkError::RenderFailed);
    ++camera->frames;
    return camera;
}

RkRaster* rkGetCameraImage(RkCamera* camera)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    return camera->image.get();
}

long rkGetCameraFrameCount(const RkCamera* camera)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return 0;
    return camera->frames;
}
