// Filling a container from its search specs: directory listings (at once or in steps), the drive list, the
// open folders, the sort-field choices, copies from other containers, and imported bookmarks.

#include "kit/containers/containermanagers.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexfilemgr.h"
#include "kit/core/ovexfind.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/files.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// Search types.
constexpr int kListFiles = 1;
// Each of these search types selects a directory listing in FillWithSearchSpec; only kListFiles
// picks the file attribute set, and the others pick the directory set.
constexpr int kListFiles2 = 2;
constexpr int kListFiles18 = 18;
constexpr int kDrives = 9;
constexpr int kOpenFolders = 14;
constexpr int kSortChoices = 16;
constexpr int kImportBookmarks = 25;
constexpr int kImportHotList = 26;
// Returned by FillWithSearchSpec for any type that no case handles, so callers can tell it apart
// from 0 and from the -1 of a failed first match.
constexpr int kUnknownSearchType = -14;

// Directory listings.
constexpr int kListingTimeBudget = 300;
// The first fill compares GetElapsedTime against this slice, while FillIncrementally compares it
// against kListingTimeBudget, which it reads back from the find object.
constexpr DWORD kIncrementalSlice = 5;
constexpr int kAttributesFiles = 6;
constexpr int kAttributesDirectories = 16;

// The class id given to NewObject for each sort-field choice.
constexpr int kClassSortChoice = 2048;
// Drive entries are created with delete, move and copy all turned off.
constexpr int kDriveRestrictedOps = OBJECT_RESTRICT_DELETE | OBJECT_RESTRICT_MOVE | OBJECT_RESTRICT_COPY;
constexpr int kIncrementalPaintRequest = 5;

// Drive and directory of a search text, lower-cased ("c:\dir\" of "C:\DIR\*.WRL").
std::string ListingDirectory(std::string_view text)
{
    // With no backslash, npos plus one wraps to 0, so the substring and the result are both empty.
    const std::size_t separator = text.find_last_of('\\');
    return kittext::LowerCase(text.substr(0, separator + 1));
}

// Ends the container's directory listing, if one is under way.
void DropFind(OvexContainer& container)
{
    // The pointer is cleared after the delete, so a later DropFind or FillIncrementally sees no
    // listing instead of a freed one.
    container_managers::DeleteFind(container.pGetFind());
    container.pSetFind(nullptr);
}

} // namespace

// Returns 0 for every handled case, including a path that is not a drive path, -1 when the first
// match fails, and kUnknownSearchType otherwise; the last argument is ignored.
int OvexContainer::FillWithSearchSpec(int type, const char* text, int)
{
    const std::string_view spec = kittext::View(text);
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    switch (type) {
    case kListFiles:
    case kListFiles2:
    case SEARCH_SPEC_DIRECTORIES_ONLY:
    case kListFiles18: {
        if (!kittext::IsDrivePath(spec))
            return 0;
        const std::string directory = ListingDirectory(spec);
        const bool incremental = (nGetStyle() & OBJECT_STYLE_INCREMENTAL_FILL) != 0;
        // Any listing still under way is ended before the new one replaces it.
        DropFind(*this);
        // Only an incremental container passes itself to the find object; otherwise the find gets
        // no container.
        auto* find = new (std::nothrow) OvexWin32Find(incremental ? this : nullptr, 0, 0, kListingTimeBudget,
                                                       pGetSessionMgr());
        if (find == nullptr)
            return 0;
        pSetFind(find);
        if (find->nFindFirst(text, type == kListFiles ? kAttributesFiles : kAttributesDirectories) != 0) {
            DropFind(*this);
            return -1;
        }
        OvexResourceMgr* resources = pGetOvexResourceMgr();
        // The clock is reset here, so the slice check below measures only this fill.
        if (resources != nullptr)
            resources->ResetTime();
        bool ended = false;
        // Each pass adds the match already found and only then advances. An incremental fill that
        // runs out of time breaks before calling nFindNext, so its current match is already added,
        // and the find stays set for FillIncrementally to continue.
        for (;;) {
            AddSearchSpecObject(directory.c_str(), 0);
            if (incremental && resources != nullptr && resources->GetElapsedTime() > kIncrementalSlice)
                break;
            if (find->nFindNext() != 0) {
                ended = true;
                break;
            }
        }
        // Only an exhausted listing is dropped; one paused by the time slice is kept.
        if (ended)
            DropFind(*this);
        return 0;
    }
    case kDrives: {
        OvexFileMgr* files = pGetOvexFileMgr();
        OvexObject* prev = nullptr;
        // Drive numbers 0 to 25 map to letters A to Z. For example, drive 2 gives the root "C:\"
        // and the title " C".
        for (unsigned drive = 0; drive < 26 && files != nullptr && factory != nullptr; ++drive) {
            // A drive that does not exist answers DRIVE_NO_ROOT_DIR, one whose type is unknown 0: neither is
            // listed.
            const unsigned driveType = files->OvexGetDriveType(drive);
            if (driveType == DRIVE_UNKNOWN || driveType == DRIVE_NO_ROOT_DIR)
                continue;
            // Each new object is linked after prev. A failed creation skips the drive without
            // moving prev, so the chain stays unbroken.
            OvexObject* object = factory->NewObject(CID_FILEDIRECTORY, "", this, prev);
            if (object == nullptr)
                continue;
            prev = object;
            const char letter = static_cast<char>('A' + drive);
            const std::string root = std::string(1, letter) + ":\\";
            object->nSetDriveNumber(static_cast<int>(drive));
            object->nSetDriveType(static_cast<int>(driveType));
            object->SetTitle((std::string(" ") + letter).c_str());
            object->SetFile(root.c_str());
            object->SetWorkingDirectory(root.c_str());
            object->SetRestrictedOpFlagOn(kDriveRestrictedOps);
            object->AssignImage();
            // In a tree view, drives are placed at the top level and marked expandable.
            if (IsTreeViewType(nGetViewType())) {
                object->nSetTreeLevel(0);
                object->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
            }
        }
        return 0;
    }
    case kOpenFolders: {
        OvexContainer* session = pGetSessionContainer();
        OvexObject* prev = nullptr;
        for (OvexObject* child = session != nullptr ? session->pGetFirstChild() : nullptr;
             child != nullptr && factory != nullptr; child = child->pGetNextSibling()) {
            OvexContainer* open = ContainerFromObject(child);
            if (open == nullptr)
                continue;
            char title[OBJECT_TITLE_SIZE] = {};
            open->GetTitle(title, sizeof title);
            OvexObject* object = factory->NewObject(CID_FILECONTAINER, title, this, prev);
            if (object == nullptr)
                continue;
            prev = object;
            char text[OBJECT_TITLE_SIZE] = {};
            object->SetTitle(title);
            object->SetFile(open->GetFile(text, OBJECT_PATH_SIZE));
            object->SetImageFile(open->GetImageFile(text, OBJECT_PATH_SIZE));
            object->SetObjectLink(open->GetObjectLink(text, OBJECT_PATH_SIZE));
            object->nSetIconIndex(open->nGetIconIndex());
            object->AssignImage();
            // Each copied entry is marked open, since it stands for a container that is open in
            // the session.
            object->SetStateFlagOn(OBJECT_STATE_OPEN);
        }
        return 0;
    }
    case kSortChoices: {
        // A title's index becomes its control ID, so "None" is 0 and "Type" is 5.
        static constexpr std::array<const char*, 6> kTitles = {"None", "Title", "File name", "Date", "Size", "Type"};
        OvexObject* prev = nullptr;
        for (unsigned id = 0; id < kTitles.size() && factory != nullptr; ++id) {
            OvexObject* object = factory->NewObject(kClassSortChoice, kTitles[id], this, prev);
            if (object == nullptr)
                continue;
            prev = object;
            object->SetTitle(kTitles[id]);
            object->nSetControlID(id);
            object->AssignImage();
        }
        return 0;
    }
    case FILL_BY_TITLE:
    case FILL_BY_FILE:
    case FILL_ALL: {
        OvexObject* opener = pGetObjectOpenedFrom();
        OvexContainer* session = pGetSessionContainer();
        // Without an opener or a session there is nothing to match against, and the container
        // stays as it is.
        if (opener == nullptr || session == nullptr)
            return 0;
        for (OvexObject* child = session->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            OvexContainer* source = ContainerFromObject(child);
            // Only other open containers whose control ID equals the opener's responder control ID
            // are used as sources, so this container never fills from itself.
            if (source != nullptr && source != this && source->nGetControlID() == opener->nGetResponderControlID())
                FillIntelligently(type, text, source);
        }
        return 0;
    }
    case kImportBookmarks:
        ImportHTMLFile(text);
        return 0;
    case kImportHotList:
        ImportNCSAHOTLIST(text);
        return 0;
    default:
        return kUnknownSearchType;
    }
}

// Continues a listing that FillWithSearchSpec left open, and returns 0 at once if there is none.
int OvexContainer::FillIncrementally(unsigned int mode)
{
    OvexFind* find = pGetFind();
    if (find == nullptr)
        return 0;
    char directory[OBJECT_PATH_SIZE] = {};
    GetWorkingDirectory(directory, sizeof directory);
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    if (resources != nullptr)
        resources->ResetTime();
    OvexFontMgr* fonts = pGetOvexFontMgr();
    // With no font manager the row height is 0, so mode 1 never reaches its height limit and reads
    // until the listing ends.
    const int rowHeight = fonts != nullptr ? fonts->nGetLineHeight(nGetFont()) : 0;

    for (;;) {
        // nFindNext is called before adding, because the current match was added by the previous
        // fill.
        if (find->nFindNext() != 0) {
            DropFind(*this);
            break;
        }
        OvexObject* added = AddSearchSpecObject(directory, 1);
        if (added != nullptr && nGetViewType() == VIEW_TYPE_ICONS)
            added->RequestPaint(kIncrementalPaintRequest, 0, nullptr, nullptr);
        if (mode == 1) {
            // For example, with 16-pixel rows, a scroll position of 200 and an increment of 100,
            // the loop stops at 19 objects, since 304 is greater than 300.
            if (nGetTotalObjects() * rowHeight > nGetVscrollPos() + nGetVscrollInc())
                break;
        } else if (resources != nullptr &&
                   resources->GetElapsedTime() > static_cast<DWORD>(find->nGetTimeBudget())) {
            break;
        }
    }
    // Children are laid out and painted once after the loop, whether the listing paused or ended.
    ArrangeChildren(1, 0, 0, 0);
    PaintRequestedChildren(0, nullptr, nullptr);
    return 0;
}
