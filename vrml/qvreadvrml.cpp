// The reader's exports and its two load drivers: parse a world with the view's gauges and message pumping,
// then build it into the view.

#include "vrml/ovxvrml.h"

#include "kit/core/ovexstream.h"
#include "outside/gzip/ovxgzip.h"
#include "platform/win32/paint.h"
#include "platform/win32/window.h"
#include "vrml/qvbuild.h"
#include "vrml/qverror.h"
#include "vrml/qvgroup.h"
#include "vrml/qvimagefiles.h"
#include "vrml/qvinput.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvstate.h"
#include "vrml/qvurl.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dreader.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Room for the view's URL and file names at first; a text that fills it is read again with more room.
constexpr std::size_t NAME_BYTES = 4096;
constexpr std::size_t MAX_NAME_BYTES = 1 << 20;

// The parse gauge follows the read position (the tokeniser reads ahead of the node being made).
void ShowParseProgress(QvInput& input)
{
    if (!input.container)
        return;
    input.container->lSetStatusCurrent(input.tell(), VIEW3D_GAUGE_PARSE);
    input.container->RenderStatusGuage(0, nullptr, nullptr);
}

// What the view's status says when a gzip world cannot be unpacked: nothing of it is built.
constexpr char QV_GZIP_REFUSED[] = "The world's gzip data is corrupt or unpacks to more than 256 MiB: nothing was built.";

// The stream the parser reads: a gzip stream is decompressed first (null when it cannot be; the world is
// then empty, and the observer hears of the world at `url`). `decompressed` keeps a stream made here.
OvexStream* StreamToParse(OvexStream* stream, std::unique_ptr<OvexStream>& decompressed, Ovex3DContainer* view,
    std::string_view url)
{
    if (!stream)
        return nullptr;
    if (stream->uGetFileType() != FILETYPE_GZIP)
        return stream;
    GzipFailure why = GzipFailure::None;
    decompressed.reset(GzipUncompress(stream, why));
    if (!decompressed) {
        QvPostWorldUnpackFailed(url, why);
        if (view)
            view->SetStatusInfo(QV_GZIP_REFUSED);
    }
    return decompressed.get();
}

// One load: the state, the input and the tree, with the steps both drivers share.
class Load {
public:
    explicit Load(Ovex3DContainer* view)
    {
        state.container = view;
        state.window = view->hwndGetObject();
        input.beforeNodeHook = ShowParseProgress;
        QvNode::init();
    }

    ~Load()
    {
        delete root;
        QvName::freeTable();
        QvNode::term();
    }

    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

    // Reads the whole stream (none: an empty world); false when the view went away meanwhile.
    bool Parse(OvexStream* stream)
    {
        if (stream) {
            input.setStream(stream);
            input.container = state.container;
            input.window = state.window;
            if (Ovex3DContainer* view = state.container) {
                view->bSetDisplayStatusOn(VIEW3D_GAUGE_PARSE);
                view->InitializeStatusGuage();
                view->lSetStatusCurrent(stream->Tell(), VIEW3D_GAUGE_PARSE);
                view->lSetStatusMax(stream->lGetStreamSize(), VIEW3D_GAUGE_PARSE);
            }
            // Whatever was read before an error is built.
            QvPostReadBegin(state.baseUrl);
            QvReadScene(&input, &root);
            QvPostReadEnd(root ? root->getNumChildren() : 0);
        }
        if ((stream && !input.container) || (state.window && !IsWindow(state.window))) {
            delete root;
            root = nullptr;
            state.container = nullptr;
            return false;
        }
        if (stream) {
            state.container->lSetStatusCurrent(stream->lGetStreamSize(), VIEW3D_GAUGE_PARSE);
            state.container->RenderStatusGuage(0, nullptr, nullptr);
        }
        return true;
    }

    // Builds what was read; the build's end is told when it came to its end with the view still there.
    void Build()
    {
        QvBuildWorld(&state, root, input.nodeCount);
        if (state.container)
            QvPostBuildEnd(static_cast<int>(std::min<unsigned>(state.drawnCount, INT_MAX)));
    }

    QvState state;
    QvInput input;
    QvGroup* root = nullptr;
};

// A text of the view read through one of its bounded getters, whole.
std::string ReadWhole(Ovex3DContainer* view, char* (OvexObject::*get)(char*, std::size_t))
{
    std::string text;
    for (std::size_t room = NAME_BYTES; room <= MAX_NAME_BYTES; room *= 2) {
        text.assign(room, '\0');
        (view->*get)(text.data(), text.size());
        text.resize(std::char_traits<char>::length(text.c_str()));
        if (text.size() + 1 < room)
            break;
    }
    return text;
}

// The URL relative names of a view's world resolve against: its URL, else its file as a "file:" URL.
std::string BaseUrlOf(Ovex3DContainer* view)
{
    const std::string url = ReadWhole(view, &OvexObject::GetURL);
    if (!url.empty())
        return QvHasScheme(url) ? url : QvFileUrl(url);
    const std::string file = ReadWhole(view, &OvexObject::GetFile);
    return file.empty() ? std::string() : QvFileUrl(file);
}

} // namespace

extern "C" int InitVRML(const char* dataPath)
{
    // The reader's files go to a private folder of the user's runtime directory, never into the data path.
    (void)dataPath;
    QvMakeRequestQueue();
    return 1;
}

extern "C" int UnInitVRML()
{
    QvDeleteRequestQueue();
    QvRemoveImageFiles();
    return 1;
}

extern "C" int nReadVrmlFile(Ovex3DContainer* container, const char* fileName)
{
    if (!container)
        return 0;
    Load load(container);
    load.state.baseUrl = fileName && *fileName ? QvFileUrl(fileName) : std::string();
    auto file = std::make_unique<OvexStreamFile>(STREAM_FILE);
    const bool opened = fileName && file->Open(fileName, 0, 0) != 0;
    std::unique_ptr<OvexStream> decompressed;
    OvexStream* stream = opened ? StreamToParse(file.get(), decompressed, container, load.state.baseUrl) : nullptr;
    if (load.Parse(stream))
        load.Build();
    if (!load.state.cameraSeen)
        QvMakeEntryView(&load.state, 0);
    QvShowBuiltWorld(&load.state);
    QvScheduleNextRequest();
    return 0;
}

extern "C" int nReadVrmlFromMemory(Ovex3DContainer* container, OvexStream* stream)
{
    if (!container)
        return 0;
    if (OvexContainer* frame = container->pGetFrameContainer()) {
        HWND frameWindow = frame->hwndGetObject();
        if (frameWindow && IsWindow(frameWindow)) {
            InvalidateRect(frameWindow, nullptr, TRUE);
            UpdateWindow(frameWindow);
        }
    }
    Load load(container);
    if (load.state.window && !IsWindow(load.state.window))
        return 0;
    load.state.baseUrl = BaseUrlOf(container);
    // The view's own stream is taken from it while it is read and given back afterwards.
    const bool ownStream = stream && container->pGetStream() == stream;
    if (ownStream)
        container->pSetStream(nullptr);
    std::unique_ptr<OvexStream> decompressed;
    const bool alive = load.Parse(StreamToParse(stream, decompressed, container, load.state.baseUrl));
    if (ownStream) {
        if (alive)
            container->pSetStream(stream);
        else
            delete stream; // its view is gone
    }
    if (!alive)
        return 0;
    load.Build();
    if (!load.state.cameraSeen)
        QvMakeEntryView(&load.state, 0);
    QvShowBuiltWorld(&load.state);
    QvScheduleNextRequest();
    return 0;
}

namespace {

// The reader's entry points go to the 3D library while the reader is loaded, as its entry callback did,
// and the request queue exists from then on.
struct EntryPointRegistration {
    EntryPointRegistration()
    {
        QvMakeRequestQueue();
        Ovex3dReaderEntryPoints entries;
        entries.InitVRML = InitVRML;
        entries.UnInitVRML = UnInitVRML;
        entries.nReadVrmlFile = nReadVrmlFile;
        entries.nReadVrmlFromMemory = nReadVrmlFromMemory;
        entries.nReadVRMLInlineNode = nReadVRMLInlineNode;
        entries.InsertInline = InsertInline;
        entries.nRidVRMLInlineNode = nRidVRMLInlineNode;
        Ovex3DSetReaderEntryPoints(&entries);
    }
    ~EntryPointRegistration() { Ovex3DSetReaderEntryPoints(nullptr); }
};

const EntryPointRegistration registration;

} // namespace
