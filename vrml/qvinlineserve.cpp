// Serving the request queue: what the host delivers for a URL is built into (or handed to) every object
// that asked for it, and inlines inserted by the view join the queue.

#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexobjectdeathhooks.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexweak.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexstream.h"
#include "outside/gzip/ovxgzip.h"
#include "platform/win32/paint.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "vrml/ovxvrml.h"
#include "vrml/qvbuild.h"
#include "vrml/qvgroup.h"
#include "vrml/qvimagefiles.h"
#include "vrml/qverror.h"
#include "vrml/qvinput.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "vrml/qvurlrecord.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovex3dshape.h"
#include "world3d/view/ovex3dviewpoint.h"
#include "world3d/view/ovextexturemgr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Takes the first queued request for `url` (any case) out of the queue: whatever runs while it is served
// (a nested serve, a dropped URL) can no longer reach it. Null when none is left. The queue's index finds it,
// so serving every request of a URL costs as many steps as there are, however long the queue.
std::unique_ptr<QvUrlRecord> TakeRequest(std::string_view url)
{
    QvUrlRecord* request = QvFirstQueuedRecord(url);
    if (!request)
        return nullptr;
    request->pSetParent(nullptr);
    return std::unique_ptr<QvUrlRecord>(request);
}

// The target container of a request while it and its window live; requests reach their objects only so.
OvexObject* LiveTarget(const QvUrlRecord& request) { return QvRequestTargetLives(&request) ? request.GetTarget() : nullptr; }

// The inner object of a request while it lives.
OvexObject* LiveInner(const QvUrlRecord& request) { return request.GetInner(); }

void SendToTarget(const QvUrlRecord& request, int command)
{
    if (OvexObject* target = LiveTarget(request))
        target->MessageProc(nullptr, WM_COMMAND, command, reinterpret_cast<LPARAM>(request.GetURL()));
}

// The first bytes of what was delivered, up to `count`; the stream is left where it was.
std::string StartOf(OvexStream* stream, unsigned long count)
{
    std::string start(count, '\0');
    const long at = stream->Tell();
    stream->Seek(0, 0);
    start.resize(stream->StreamIn(start.data(), count));
    stream->Seek(at, 0);
    return start;
}

// The extension of a fetched image file: by what it holds (the texture manager takes a file by its name, and
// reads it by its bytes); by the name it came under when its first bytes are no picture known here.
std::string_view ImageExtension(OvexStream* stream, std::string_view name)
{
    if (const std::optional<OvexImageKind> kind = OvexImageKindOfBytes(StartOf(stream, 4))) {
        switch (*kind) {
        case OvexImageKind::Gif: return ".gif";
        case OvexImageKind::Raster: return ".bmp";
        case OvexImageKind::Jpeg: return ".jpg";
        case OvexImageKind::Png: return ".png";
        case OvexImageKind::Sgi: return ".rgb";
        }
    }
    constexpr std::array<std::string_view, 6> types = {".bmp", ".ras", ".gif", ".rgb", ".jpg", ".png"};
    for (std::string_view type : types)
        if (kittext::ContainsNoCase(name, type))
            return type;
    return ".bmp";
}

// Copies the rest of the stream into a new file of the reader's private folder; the path, or empty when no
// file could be made or the copy failed (a disk that filled up): no file is left then.
std::string CopyToNewFile(OvexStream* stream, std::string_view stem, std::string_view extension)
{
    const std::string path = QvNewFetchedFile(stem, extension);
    if (path.empty())
        return {};
    bool copied = false;
    {
        OvexStreamFile file(STREAM_FILE);
        if (!file.Open(path.c_str(), STREAM_OPEN_CREATE, 0))
            return {};
        copied = stream->Copy(&file) != 0;
    }
    if (!copied) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return {};
    }
    return path;
}

// The local file of delivered image data: a "file:" URL's path, a plain path as it stands, anything
// fetched from elsewhere copied into a new file. Empty when there is none.
std::string LocalImageFile(OvexStream* stream, const char* url, const char* fileName)
{
    const std::string_view name = kittext::View(fileName);
    if (!name.empty() && !kittext::IsRemoteUrl(name)) {
        if (!kittext::StartsWithNoCase(name, "file:"))
            return std::string(name);
        return OvexResourceMgr::LocalFileOfUrl(name);
    }
    return CopyToNewFile(stream, "imgfetch", ImageExtension(stream, name.empty() ? kittext::View(url) : name));
}

void ServeSprite(const QvUrlRecord& request, OvexObject* inner, const char* file)
{
    auto* placeholder = dynamic_cast<Ovex3DContainer*>(LiveTarget(request));
    if (placeholder && placeholder->pGetOwn3DObject() == inner) {
        placeholder->CreateSprite(file, request.GetURL(), 0, 0);
        Ovex3DCamera* camera = placeholder->pGetCurrentCamera();
        const OvexWeak<Ovex3DContainer> view = camera ? camera->pGetRenderContainer() : nullptr;
        if (view.IsLive()) {
            view.Get()->InitializeContainer();
            if (OvexContainer* viewpoints = view.IsLive() ? view.Get()->pGetViewPointsContainer() : nullptr)
                if (auto* entry = dynamic_cast<Ovex3DViewPoint*>(viewpoints->ChildObjectFromTitle(QV_ENTRY_VIEW)))
                    view.Get()->ComputeDefaultViewPoint(entry);
        }
    } else if (auto* object = dynamic_cast<Ovex3DObject*>(inner)) {
        object->CreateSprite(file, request.GetURL(), 0, 0);
    }
}

void ServeBackground(const QvUrlRecord& request, OvexObject* inner, const char* file)
{
    auto* view = dynamic_cast<Ovex3DContainer*>(inner);
    if (!view)
        return;
    if (Ovex3DCamera* camera = view->pGetCurrentCamera()) {
        camera->SetBackdrop(file, request.GetURL(), 0, 0); // an image that cannot be read is told by its URL
        // One the camera could not read is not kept as the view's image: the view's next camera would read it
        // again, and tell it again by its file's name.
        if (RkCamera* kitCamera = camera->pGetCamera(); kitCamera && !Ovex3DGetCameraBackdrop(kitCamera))
            return;
        camera->SetBackdropOffset(0, 0);
    }
    view->SetImageFile(file);
    view->MessageProc(view->hwndGetPaintWindow(), WM_SIZE, 0, 0);
}

void ServeTexture(const QvUrlRecord& request, OvexObject* inner, const char* file)
{
    auto* placeholder = dynamic_cast<Ovex3DContainer*>(LiveTarget(request));
    if (placeholder && placeholder->pGetOwn3DObject() == inner)
        placeholder->TextureMe(file, request.GetURL(), 0, 0);
    else if (auto* object = dynamic_cast<Ovex3DObject*>(inner))
        object->TextureMe(file, request.GetURL(), 0, 0);
}

// The redraw pace of serves. Deliveries to one view go on with one cadence, as the shapes of one load do:
// thousands of deliveries (or thousands of placeholders of one) must not draw the whole view thousands of
// times. While a serve goes on, the view is drawn when SERVE_REDRAW_MS have passed since its last draw (or
// since its first serve began: its world was drawn when it was built) and a few times as long as that draw
// took, and when what was served since that draw is a share (1 in SERVE_REDRAW_GROWTH) of what had been
// served before it. The clock alone would not do: from a server that takes its time over each answer, the
// program mostly waits, and a draw every few answers, each costing as much as all the inlines shown, would
// make the waiting cost more the more has arrived; by growth, the draws of a whole load cost about as much
// as SERVE_REDRAW_GROWTH draws of the finished world. The end of the view's first serve draws it at once,
// and so does the end of a serve after which no answer is awaited (the queue is done: the world shows whole
// at once); what the pace holds back at the end of a later serve is drawn by a timer once the pace allows it,
// or once the server has been quiet for SERVE_QUIET_MS (what has arrived shows while the next answer is
// slow to come), and the paint its shapes asked for is left to that draw. (Left to the view's next paint it
// would be drawn as soon as the queue waits for the next answer: thousands of inlines served one at a time
// would draw the whole view once each.) The shapes built into placeholders keep the build state's own
// cadence from serve to serve; a placeholder has no window and draws nothing, so that one does not pace the
// view's draws.
constexpr std::uint32_t SERVE_REDRAW_MS = 100;
constexpr std::uint32_t SERVE_REDRAW_COST_FACTOR = 4;
constexpr unsigned SERVE_REDRAW_GROWTH = 16;
constexpr std::uint32_t SERVE_QUIET_MS = 1000;

struct ServeCadence {
    const void* view = nullptr;
    Ovex3DContainer* receiver = nullptr;
    // The timer of a held-back draw, 0 when none is set.
    UINT_PTR drawTimer = 0;
    std::uint32_t lastDrawTime = 0;
    std::uint32_t lastDrawCost = 0;
    // When the last serve ended.
    std::uint32_t lastServeTime = 0;
    // Serves into the view (deliveries and the placeholders they filled), in all and as of its last draw.
    unsigned served = 0;
    unsigned servedAtDraw = 0;
    // Whether something was served into the view since its last draw.
    bool heldBack = false;
    // Whether inlines arrived since the view's "Entry View" was last framed on its world: it is framed anew
    // before the next draw, not after every serve (each framing measures the whole world).
    bool reframe = false;
    // Whether a serve has drawn the view.
    bool drawn = false;
    // The build state's cadence of the shapes.
    unsigned shapeCount = 0;
    unsigned shapesAtRedraw = 0;
    std::uint32_t lastShapeRedrawTime = 0;
};

// The cadence forgets its view when the view dies: a new view at the same address starts afresh.
ServeCadence& Cadence()
{
    static ServeCadence cadence;
    static const OvexObjectDeathHook forget([](OvexObject* dying) {
        if (static_cast<const void*>(dying) == cadence.view)
            cadence = {};
    });
    return cadence;
}

// Draws the cadence's view whole, framing its "Entry View" anew first when inlines arrived since.
void DrawWhole(ServeCadence& cadence)
{
    Ovex3DContainer* receiver = cadence.receiver;
    const OvexWeak<Ovex3DContainer> alive(receiver);
    const std::uint32_t start = GetTickCount();
    cadence.heldBack = false;
    if (cadence.reframe) {
        cadence.reframe = false;
        QvReframeEntryView(receiver);
    }
    if (!alive.IsLive())
        return;
    cadence.servedAtDraw = cadence.served;
    receiver->Render(0, nullptr, nullptr);
    cadence.lastDrawTime = GetTickCount();
    cadence.lastDrawCost = cadence.lastDrawTime - start;
    cadence.drawn = true;
}

// The receiver's cadence: that of its earlier serves, or a new one. A view whose draw is still held back
// when another view is served is drawn first: its timer goes with its cadence.
ServeCadence& CadenceOf(const Ovex3DContainer* receiver)
{
    ServeCadence& cadence = Cadence();
    if (cadence.view != static_cast<const OvexObject*>(receiver)) {
        if (cadence.receiver && cadence.heldBack)
            DrawWhole(cadence);
        cadence = {};
        cadence.view = static_cast<const OvexObject*>(receiver);
        cadence.receiver = const_cast<Ovex3DContainer*>(receiver);
        cadence.lastDrawTime = GetTickCount();
    }
    return cadence;
}

// Takes up the shapes' cadence of the receiver's earlier serves.
void ContinueCadence(QvState& state, const Ovex3DContainer* receiver)
{
    const ServeCadence& cadence = CadenceOf(receiver);
    state.shapeCount = cadence.shapeCount;
    state.shapesAtRedraw = cadence.shapesAtRedraw;
    state.lastRedrawTime = cadence.lastShapeRedrawTime;
}

void KeepCadence(const QvState& state, const Ovex3DContainer* receiver)
{
    ServeCadence& cadence = CadenceOf(receiver);
    cadence.shapeCount = state.shapeCount;
    cadence.shapesAtRedraw = state.shapesAtRedraw;
    cadence.lastShapeRedrawTime = state.lastRedrawTime;
}

std::uint32_t DrawWait(const ServeCadence& cadence)
{
    return std::max(SERVE_REDRAW_MS, SERVE_REDRAW_COST_FACTOR * cadence.lastDrawCost);
}

bool Grown(const ServeCadence& cadence)
{
    return (cadence.served - cadence.servedAtDraw) * SERVE_REDRAW_GROWTH >= cadence.servedAtDraw;
}

bool DrawDue(const ServeCadence& cadence)
{
    return GetTickCount() - cadence.lastDrawTime >= DrawWait(cadence) && Grown(cadence);
}

// How long a held-back draw waits from now: until the clock's pace allows it, and, while what was served
// since the last draw is too little, until the server has been quiet for a while.
std::uint32_t HeldBackWait(const ServeCadence& cadence)
{
    const std::uint32_t now = GetTickCount();
    const std::uint32_t paced = DrawWait(cadence) - std::min(now - cadence.lastDrawTime, DrawWait(cadence));
    if (Grown(cadence))
        return paced;
    return std::max(paced, SERVE_QUIET_MS - std::min(now - cadence.lastServeTime, SERVE_QUIET_MS));
}

void DrawNow(Ovex3DContainer* receiver) { DrawWhole(CadenceOf(receiver)); }

// Something was served into the view: it is drawn when the pace allows it.
void DrawServingView(Ovex3DContainer* receiver)
{
    ServeCadence& cadence = CadenceOf(receiver);
    cadence.heldBack = true;
    if (DrawDue(cadence))
        DrawNow(receiver);
}

// The held-back draw, once the pace allows it; nothing when the view has died (its cadence is gone) or was
// drawn meanwhile.
void DrawHeldBack(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    ServeCadence& cadence = Cadence();
    if (cadence.drawTimer == id)
        cadence.drawTimer = 0;
    if (!cadence.receiver || !cadence.heldBack)
        return;
    // Serves went on meanwhile without growing the view enough: the draw waits on.
    if (const std::uint32_t wait = HeldBackWait(cadence); wait > 0) {
        if (cadence.drawTimer == 0)
            cadence.drawTimer = SetTimer(nullptr, 0, wait, DrawHeldBack);
        if (cadence.drawTimer != 0)
            return;
    }
    DrawWhole(cadence);
}

// The view's own window when a draw of the view covers all of it, as its paint does; null when the view
// draws through another's window, or keeps margins around a smaller picture (only its paint fills them).
HWND WindowDrawnWhole(Ovex3DContainer* receiver)
{
    const HWND window = receiver->hwndGetObject();
    if ((receiver->lGetOptions() & VIEW3D_OPTION_OPTIMIZE_WINDOW) != 0)
        return nullptr;
    return window && window == receiver->hwndGetPaintWindow() && IsWindow(window) ? window : nullptr;
}

// The draw that ends a serve: now when the pace allows it or no answer is awaited any more (the queue is done:
// the world is shown whole at once), else by a timer when the pace allows it; none when the view was drawn
// after the last thing served.
void DrawServedView(Ovex3DContainer* receiver)
{
    ServeCadence& cadence = CadenceOf(receiver);
    if (!cadence.heldBack)
        return;
    if (!cadence.drawn || DrawDue(cadence) || !QvRequestAwaited()) {
        DrawNow(receiver);
        return;
    }
    if (cadence.drawTimer == 0)
        cadence.drawTimer = SetTimer(nullptr, 0, HeldBackWait(cadence), DrawHeldBack);
    if (cadence.drawTimer == 0) {
        DrawNow(receiver);
        return;
    }
    // What the serve's shapes asked to paint is left to the timer's draw of the whole view: painted now, the
    // view would be drawn once per inline served, each draw costing as much as all the inlines shown.
    if (HWND window = WindowDrawnWhole(receiver))
        ValidateRect(window, nullptr);
}

// The draw held back at the end of the last serve is done at once when no answer is awaited any more: the
// queue has ended (the host may show the window as it stands before the timer's draw).
void DrawHeldBackWhenDone()
{
    ServeCadence& cadence = Cadence();
    if (cadence.receiver && cadence.heldBack && cadence.drawTimer != 0 && !QvRequestAwaited())
        DrawWhole(cadence);
}

// The first bytes of what was delivered are handed on when an inline world was refused: enough to find the
// first line of a gzip-compressed document once unpacked.
constexpr unsigned long REFUSED_START_BYTES = 64 * 1024;

// Notes, while the requests for a URL are taken, the world that named the first one asking for an inline world:
// what comes for such a request must be a world, and the observer hears when it was none.
struct RefusedWorld {
    bool asked = false;
    std::string namedBy;

    void Note(const QvUrlRecord& request)
    {
        if (request.world && !asked) {
            asked = true;
            namedBy = request.namedBy;
        }
    }

    // Tells the observer of the refusal, with the start of what was delivered for `url`, when a world asked.
    void Tell(std::string_view url, OvexStream* delivered, GzipFailure unpack = GzipFailure::None) const
    {
        if (!asked)
            return;
        std::string start(REFUSED_START_BYTES, '\0');
        delivered->Seek(0, 0);
        start.resize(delivered->StreamIn(start.data(), REFUSED_START_BYTES));
        delivered->Seek(0, 0);
        QvPostInlineRefused(url, namedBy, start, unpack);
    }
};

// An image request (a texture's, a sprite's, a background's) met with a world: a texture's bytes never replace
// the world or build into it. The request ends, its shape stays plain, and the image is told as no image once
// per serve.
class RefusedImage {
public:
    RefusedImage(std::string_view url, OvexStream* delivered) : url(url), delivered(delivered) {}
    RefusedImage(const RefusedImage&) = delete;
    RefusedImage& operator=(const RefusedImage&) = delete;
    ~RefusedImage()
    {
        if (refused)
            OvexPostImageRefused(url.c_str(), OvexTextureRefusal::NotAnImage, StartOf(delivered, OVEX_TEXTURE_START_BYTES));
    }

    void Refuse(const QvUrlRecord& request)
    {
        SendToTarget(request, CMD_INLINEEND);
        refused = true;
    }

private:
    std::string url;
    OvexStream* delivered;
    bool refused = false;
};

// Takes the image requests for `url` that stand before its first request for a world; true when a request
// for a world is left.
bool RefuseImagesBeforeWorlds(std::string_view url, RefusedImage& images)
{
    while (QvUrlRecord* first = QvFirstQueuedRecord(url)) {
        if (first->world)
            return true;
        images.Refuse(*TakeRequest(url));
    }
    return false;
}

// Nothing delivered for `url` can be used: every request ends (its target hears the end of the inline and its
// placeholder keeps its box), and an inline world that asked is told (`unpack`: why the gzip data delivered
// could not be unpacked whole), as is an image that was asked for.
void RefuseRequests(std::string_view url, OvexStream* delivered, GzipFailure unpack = GzipFailure::None)
{
    RefusedWorld refused;
    RefusedImage images(url, delivered);
    while (std::unique_ptr<QvUrlRecord> request = TakeRequest(url)) {
        if (!request->world) {
            images.Refuse(*request);
            continue;
        }
        refused.Note(*request);
        SendToTarget(*request, CMD_INLINEEND);
    }
    refused.Tell(url, delivered, unpack);
}

// While it lives, the shapes built carry the anchor of the request they are built for (an inline inserted under
// a name): the innermost anchor of a build is the last record under the state's anchor root.
class EnclosingAnchor {
public:
    EnclosingAnchor(QvState& state, const QvUrlRecord& request)
    {
        if (!request.GetAnchorUrl())
            return;
        record = std::make_unique<QvUrlRecord>(state.anchorRoot);
        record->SetAnchorUrl(request.GetAnchorUrl());
        record->SetAnchorDescription(request.GetAnchorDescription());
    }
    EnclosingAnchor(const EnclosingAnchor&) = delete;
    EnclosingAnchor& operator=(const EnclosingAnchor&) = delete;

private:
    // Deleting it takes it off the anchor root.
    std::unique_ptr<QvUrlRecord> record;
};

void ServeWorld(QvState& state, QvInput& input, OvexStream* stream, Ovex3DContainer* receiver, std::string_view url)
{
    const OvexWeak<Ovex3DContainer> receiverRef(receiver);
    OvexStream* delivered = stream;
    RefusedImage images(url, delivered);
    // Nothing is read for images alone.
    if (!RefuseImagesBeforeWorlds(url, images))
        return;
    std::unique_ptr<OvexStream> decompressed;
    GzipFailure unpack = GzipFailure::None;
    if (stream->uGetFileType() == FILETYPE_GZIP) {
        decompressed.reset(GzipUncompress(stream, unpack));
        stream = decompressed.get();
    }
    QvNode::init();
    std::unique_ptr<QvGroup> tree;
    // A world is known by its header, also inside gzip: anything else (a model script, an error page, data
    // that inflates past the limit) builds nothing.
    const bool world = stream && (stream->uGetFileType() == FILETYPE_VRML || stream->uGetFileType() == FILETYPE_INVENTOR);
    if (world) {
        input.setStream(stream);
        input.container = receiver;
        input.window = state.window;
        tree = std::make_unique<QvGroup>();
        QvGroup* root = tree.get();
        QvPostReadBegin(url);
        QvReadScene(&input, &root);
        QvPostReadEnd(root->getNumChildren());
    }
    if (!tree) {
        // Nothing to build: the requests end and their placeholders keep their boxes.
        RefuseRequests(url, delivered, unpack);
        return;
    }
    // The same tree is built into every placeholder that asked for the URL as a world.
    while (std::unique_ptr<QvUrlRecord> request = TakeRequest(url)) {
        if (!receiverRef.IsLive() || (state.window && !IsWindow(state.window)))
            continue; // the view is gone: its requests go with it
        if (!request->world) {
            images.Refuse(*request);
            continue;
        }
        const OvexWeak<Ovex3DContainer> target = dynamic_cast<Ovex3DContainer*>(LiveTarget(*request));
        if (!target.IsLive())
            continue;
        SendToTarget(*request, CMD_INLINEBEGIN);
        {
            // The anchor ends with the build, before its target hears the end.
            const EnclosingAnchor anchor(state, *request);
            state.container = target.Get();
            auto* inner = dynamic_cast<Ovex3DObject*>(LiveInner(*request));
            if (state.container && inner) {
                Ovex3DShape* shape = inner->pGetShape();
                if (shape && shape->pGetClump()) {
                    const float* box = request->bboxOffset;
                    const _Ovex3dTranslation offset{box[0], box[1], box[2]};
                    inner->Translate(&offset, OVEX3D_COMBINE_PRE, 0);
                    inner->DestroyShape();
                }
            }
            if (state.container) {
                tree->traverse(&state);
                // The view is drawn at the serve's pace, not after every placeholder: thousands of placeholders of
                // one URL would redraw it thousands of times.
                if (receiverRef.IsLive() && (!state.window || IsWindow(state.window))) {
                    state.container = receiver;
                    ++CadenceOf(receiver).served;
                    DrawServingView(receiver);
                }
            }
        }
        SendToTarget(*request, CMD_INLINEEND);
    }
    state.container = receiverRef.IsLive() && (!state.window || IsWindow(state.window)) ? receiver : nullptr;
    // The view is framed anew on its world with its next draw, at the pace: thousands of inlines served one
    // at a time would frame it thousands of times, each time measuring the whole world.
    if (tree && state.container) {
        CadenceOf(state.container).reframe = true;
        DrawServingView(state.container);
    }
}

void ServeSound(OvexStream* stream, std::string_view url, const char* fileName)
{
    const bool wave = kittext::ContainsAny(kittext::View(fileName), {".wav", ".WAV"});
    const std::string file = CopyToNewFile(stream, wave ? "wavfet" : "midfet", wave ? ".wav" : ".mid");
    while (std::unique_ptr<QvUrlRecord> request = TakeRequest(url)) {
        if (OvexObject* target = LiveTarget(*request)) {
            target->SetSoundFile(file.c_str());
            QvUseImageFile(file, target);
        }
        if (OvexObject* inner = LiveInner(*request))
            inner->SetSoundFile(file.c_str());
    }
}

void ServeImage(OvexStream* stream, const char* url, const char* fileName)
{
    // Bytes that are no image dress nothing: every request ends, and the image is told as none (a sprite's and a
    // background's too, which no texture manager reads).
    if (!OvexImageKindOfBytes(StartOf(stream, OVEX_TEXTURE_START_BYTES))) {
        RefuseRequests(url, stream);
        return;
    }
    std::string file;
    bool fileMade = false;
    // A picture named as an inline world still dresses its placeholder's box, and is told as no world.
    RefusedWorld refused;
    while (std::unique_ptr<QvUrlRecord> request = TakeRequest(url)) {
        refused.Note(*request);
        const OvexWeak<OvexObject> inner = LiveInner(*request);
        if (!inner.IsLive() || !LiveTarget(*request))
            continue;
        SendToTarget(*request, CMD_INLINEBEGIN);
        if (!fileMade) {
            file = LocalImageFile(stream, url, fileName);
            fileMade = true;
        }
        // The target may have gone while it heard the beginning.
        if (!file.empty() && inner.IsLive() && LiveTarget(*request)) {
            // A fetched copy stays while an object that shows it lives.
            QvUseImageFile(file, LiveTarget(*request));
            if (request->sprite)
                ServeSprite(*request, inner.Get(), file.c_str());
            else if (request->background)
                ServeBackground(*request, inner.Get(), file.c_str());
            else
                ServeTexture(*request, inner.Get(), file.c_str());
        }
        SendToTarget(*request, CMD_INLINEEND);
    }
    refused.Tell(url, stream);
}

bool NamesSound(std::string_view name) { return kittext::ContainsAny(name, {".wav", ".WAV", ".mid", ".MID"}); }

} // namespace

extern "C" int nReadVRMLInlineNode(const char* url, OvexStream* stream, OvexObject* receiverObject, const char* fileName)
{
    auto* receiver = dynamic_cast<Ovex3DContainer*>(receiverObject);
    if (!QvRequestQueue || !url || !stream || !receiver)
        return 0;
    const OvexWeak<Ovex3DContainer> receiverRef(receiver);
    QvState state;
    state.container = receiver;
    state.window = receiver->hwndGetPaintWindow();
    state.inlineMode = 1;
    state.baseUrl = url;
    ContinueCadence(state, receiver);
    // Whatever is served (a world, a texture, a sound) may change what the view shows; the serve draws it
    // when it ends, at its pace.
    CadenceOf(receiver).heldBack = true;
    ++CadenceOf(receiver).served;
    receiver->ServeBegins();
    QvInput input;
    stream->Seek(0, 0);
    const unsigned type = stream->uGetFileType();
    if (type == FILETYPE_VRML || type == FILETYPE_INVENTOR || type == FILETYPE_GZIP) {
        ServeWorld(state, input, stream, receiver, url);
        QvName::freeTable();
        QvNode::term();
    } else if (NamesSound(kittext::View(fileName))) {
        ServeSound(stream, url, fileName);
    } else if (receiver->IsImageFormatSupported(url)) {
        ServeImage(stream, url, fileName);
    } else {
        // Neither a world, a sound nor an image (an error page, a newer VRML): the placeholders keep their box.
        RefuseRequests(url, stream);
    }
    const auto viewLives = [&] { return receiverRef.IsLive() && (!state.window || IsWindow(state.window)); };
    if (viewLives())
        QvTakeFinishedProgressOut();
    // The next request goes out first: whether an answer is awaited decides whether the view is drawn now.
    // Its progress line is drawn with that draw.
    QvScheduleNextRequest();
    if (receiverRef.IsLive())
        receiver->ServeEnds();
    if (viewLives()) {
        CadenceOf(receiver).lastServeTime = GetTickCount();
        DrawServedView(receiver);
        KeepCadence(state, receiver);
    }
    return 0;
}

extern "C" int nRidVRMLInlineNode(const char* url)
{
    if (!QvRequestQueue || !url)
        return 0;
    while (std::unique_ptr<QvUrlRecord> request = TakeRequest(url)) {
    }
    QvScheduleNextRequest();
    DrawHeldBackWhenDone();
    return 0;
}

extern "C" Ovex3DContainer* InsertInline(const char* url, const char* name, Ovex3DContainer* view, float x, float y,
                                         float z, float roll, float pitch, float yaw, float sizeX, float sizeY,
                                         float sizeZ, int showBox)
{
    if (!view)
        return nullptr;
    const OvexWeak<Ovex3DContainer> viewRef(view);
    QvState state;
    state.container = view;
    state.window = view->hwndGetObject();
    if (!QvPumpMessages(&state) || !viewRef.IsLive())
        return nullptr;
    std::unique_ptr<QvUrlRecord> request;
    if (QvRequestQueue && url && *url) {
        request = std::make_unique<QvUrlRecord>(QvRequestQueue);
        request->SetURL(url);
        request->SetAnchorUrl(name);
        request->world = 1;
    }
    auto* placeholder = dynamic_cast<Ovex3DContainer*>(view->InstantiateObject(CID_3DCONTAINER, nullptr, nullptr, nullptr));
    if (!placeholder)
        return nullptr;
    Ovex3DObject* inner = placeholder->pGetOwn3DObject();
    if (request) {
        request->SetTarget(placeholder);
        request->SetInner(inner);
        request.release(); // the queue keeps it
    }
    if (inner) {
        _Ovex3dState record;
        const OvexWeak<Ovex3DObject> innerRef(inner);
        QvFillShapeState(&state, inner, placeholder, &record);
        // The fill pumps messages: the view, and the placeholder with it, may have gone meanwhile.
        if (!state.container || !viewRef.IsLive() || !innerRef.IsLive())
            return nullptr;
        if (showBox) {
            record.flags |= OVEX3D_STATE_GEOMETRY_SAMPLING;
            record.geometrySampling = OVEX3D_DRAW_WIREFRAME;
            inner->SetShapeCube(1, 1, 1, &record);
        }
        inner->PositionAndShrinkWrap(x, y, z, sizeX, sizeY, sizeZ);
        inner->RotateRPY(roll, pitch, yaw, 0, 1);
        if (name && *name)
            inner->SetParams(name);
    }
    if (showBox && viewRef.IsLive())
        view->Render(0, nullptr, nullptr);
    QvScheduleNextRequest();
    return placeholder;
}
