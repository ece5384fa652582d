/*
 * Implements the link object and registers its creator for CID_URL during static initialisation,
 * taking it back at shutdown. The link's kind comes from extension substrings in its URL, or its
 * file when the URL is empty, and picks the icon that an icon-showing parent gets. Opening hands
 * the URL text to the host application window by a synchronous WM_COMMAND and, when a kit
 * container's window comes back, links the link and that container both ways. Erasing, renaming
 * and expanding do nothing, and creating from a template makes a new empty folder object rather
 * than a link.
 */
#include "kit/core/objecttexts.h"
#include "kit/core/ovexurl.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/files.h"
#include "platform/win32/window.h"

#include <string>
#include <string_view>

namespace {

using objecttexts::UrlOf;

// The name argument is ignored; with std::nothrow an allocation failure returns null rather than
// throwing.
OvexObject* CreateUrl(int classId, const char*, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
{
    return new (std::nothrow) OvexURL(static_cast<unsigned>(classId), parent, after, mgr);
}

// Constructing registers the creator and destroying unregisters it by passing null, so the class
// id is bound exactly while this static object lives.
struct Registration {
    Registration() { ovexkit::RegisterClassCreator(CID_URL, &CreateUrl); }
    ~Registration() { ovexkit::RegisterClassCreator(CID_URL, nullptr); }
};

const Registration registration;

} // namespace

OvexURL::OvexURL(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexFileContainer(classId, parent, after, mgr)
{
}

OvexURL::OvexURL(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexFileContainer(source, parent, after, mgr)
{
}

OvexURL::~OvexURL() = default;

OvexObject* OvexURL::Clone(OvexContainer* parent, OvexObject* after)
{
    auto* copy = new (std::nothrow) OvexURL(this, parent, after, pGetSessionMgr());
    if (copy)
        copy->AssignImage();
    return copy;
}

void OvexURL::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    // A zero flag absorbs nothing at all, not even the base attributes.
    if (withClassIds != 0)
        OvexFileContainer::AbsorbAttributes(source, withClassIds);
}

int OvexURL::nGetMimeType()
{
    std::string name = UrlOf(this);
    if (name.empty())
        name = file_objects::FileOf(this);
    // World extensions are tested before .htm and .txt, and each test finds a substring anywhere
    // in the name, so "page.htm.gz" is WORLD and "index.html" is HTML.
    for (std::string_view world : {".wrl", ".wrz", ".rwx", ".cgi", ".rwz", ".iv", ".ivz", ".gz"})
        if (kittext::ContainsNoCase(name, world))
            return URL_MIME_WORLD;
    if (kittext::ContainsNoCase(name, ".htm"))
        return URL_MIME_HTML;
    if (kittext::ContainsNoCase(name, ".txt"))
        return URL_MIME_TEXT;
    return URL_MIME_OTHER;
}

char* OvexURL::GetRecommendedImageFile(char* out, std::size_t capacity)
{
    OvexContainer* parent = pGetParentContainer();
    // Invalid arguments, a missing parent, a parent showing no icons or a parent without a window
    // type return `out` unchanged.
    if (!out || capacity == 0 || !parent || parent->nGetShowIcons() == 0 || parent->nGetWindowType() == 0)
        return out;
    const int kind = nGetMimeType();
    const bool program = kind == URL_MIME_PROGRAM || kind == URL_MIME_OTHER;
    if (parent->nGetShowIcons() == 1) {
        kittext::CopyBounded(out, capacity, kind == URL_MIME_HTML ? "OVEXMDOC" : kind == URL_MIME_WORLD ? "OVEXMWORLD"
                                                : program ? "OVEXMPROG" : "OVEXMDATA");
    } else if (parent->nGetShowIcons() == 2) {
        // With mode 2 the object's own image wins, and `out` is then left exactly as the caller
        // passed it.
        char own[OBJECT_PATH_SIZE] = {};
        GetImageFile(own, sizeof own);
        if (own[0] == '\0')
            kittext::CopyBounded(out, capacity, kind == URL_MIME_HTML ? "OVEXDOCUMENT" : kind == URL_MIME_WORLD ? "OVEXWORLD"
                                                    : program ? "OVEXPROG" : "OVEXDATA");
    }
    return out;
}

int OvexURL::Open(int, int, int, int, RECT*)
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HWND application = resources ? resources->hwndGetApplication() : nullptr;
    const std::string url = UrlOf(this);
    if (!application || !IsWindow(application) || url.empty())
        return 0;
    // The open flag goes on before the synchronous send and stays on when the parent replaces on
    // opening, since the code returns before the answer is checked.
    SetStateFlagOn(OBJECT_STATE_OPEN);
    const LRESULT answer = SendMessage(application, WM_COMMAND, CMD_HOSTOPENURL, reinterpret_cast<LPARAM>(url.c_str()));
    OvexContainer* parent = pGetParentContainer();
    if (!parent || parent->bGetReplaceOnOpening() == 1)
        return 0;
    // The send's result is read as the handle of the opened frame; anything that is not a live
    // window clears the open flag again.
    HWND window = reinterpret_cast<HWND>(answer);
    if (window && IsWindow(window)) {
        OvexContainerMgr* containers = pGetOvexContainerMgr();
        if (OvexContainer* opened = containers ? containers->ContainerFromWindow(window) : nullptr) {
            opened->pSetObjectOpenedFrom(this);
            pSetContainerOpenedTo(opened);
        }
    } else {
        SetStateFlagOff(OBJECT_STATE_OPEN);
    }
    return 0;
}

int OvexURL::Erase() { return 0; }
int OvexURL::ChangeFile(const char*) { return 0; }
int OvexURL::IsExpandable() { return 0; }
void OvexURL::ExpandCollapse(int) {}

OvexObject* OvexURL::CreateFromTemplate(OvexContainer* container, OvexObject* after)
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    // Each failure below returns null before any object is made, except that after NewObject the
    // folder is returned even when its reserve file could not be written.
    if (!container || !resources || !factory)
        return nullptr;
    std::string directory(file_objects::DirectoryOf(file_objects::FileOf(container)));
    if (directory.empty()) {
        // A container without a folder file of its own keeps new folders in the data directory.
        char data[OBJECT_PATH_SIZE] = {};
        if (OvexSessionMgr* session = pGetSessionMgr())
            session->GetDataPath(data, sizeof data);
        directory = data;
    }
    char unique[OBJECT_PATH_SIZE] = {};
    if (directory.empty() || !resources->MakeUniqueName(directory.c_str(), "FOLDER", ".FLR", unique, sizeof unique))
        return nullptr;
    // The empty name argument comes first; the file, paths and title are set on the new object
    // afterwards.
    OvexObject* folder = factory->NewObject(CID_FILECONTAINER, "", container, after);
    if (!folder)
        return nullptr;
    folder->SetStyleFlagOff(OBJECT_STYLE_TEMPLATE);
    folder->SetStyleFlagOn(OBJECT_STYLE_FOLDER_ENTRY);
    // The file keeps its whole path: read against the class's default folder instead, it could name
    // another folder's file than the one just found free.
    folder->SetFile(unique);
    folder->nSetUseDefaultPaths(0);
    folder->SetWorkingDirectory(std::string(file_objects::DirectoryOf(unique)).c_str());
    // Clearing the image index lets AssignImage choose the icon from the other settings rather
    // than a stored index.
    folder->nSetImageFileStrIndex(0);
    folder->AssignImage();
    char title[OBJECT_TITLE_SIZE] = "Folder";
    resources->MakeUniqueTitle(container, "Folder", title, sizeof title);
    folder->SetTitle(title);
    // The folder makes its file when opened; the name is also taken at once (an empty file, read as an
    // empty folder), so that the next new folder never gets the same one while the file is not written.
    if (OvexContainer* opened = folder->OpenInContainer(OPEN_METHOD_INVISIBLE, 0, 0, 0, nullptr, nullptr);
        opened && OvexObjectRegistry::IsLive(opened) && opened != container)
        delete opened;
    // Only a missing file is created, so a file that the invisible open has already written is
    // never truncated.
    if (GetFileAttributes(unique) == INVALID_FILE_ATTRIBUTES) {
        OvexStreamFile reserve(STREAM_FILE);
        reserve.Open(unique, STREAM_OPEN_CREATE, 0);
    }
    return folder;
}
