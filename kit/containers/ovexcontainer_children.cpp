// Making children (from a directory search, from another container, from a class id), the container's
// initialisation, its auto-open children and Close.

#include "kit/core/objecttexts.h"
#include "kit/containers/ovexcontainer.h"

#include "kit/containers/containermanagers.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/windows.h"
#include "platform/win32/stopsignals.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// MS-DOS attribute of a directory entry.
constexpr unsigned long kAttributeDirectory = 0x10;
// Open methods of auto-open children: with the container, as a tab page, as the page's own method asks.
constexpr int kOpenWithContainer = 1;
// OpenAutoOpenChildren opens a tabs child with 16 only when that child's own open method is 16;
// any other open method in a tabs view becomes 15.
constexpr int kOpenAsPage = 15;
constexpr int kOpenAsOwnPage = 16;
// Open method that opens a new folder invisibly in a container of its own.
constexpr int kOpenInvisibly = 15;

// The class of a directory entry, by its final extension only.
int ClassOfEntry(std::string_view name, unsigned long attributes)
{
    // The directory bit wins over any extension, so a directory named "tools.exe" is a
    // CID_FILEDIRECTORY and never a program.
    if ((attributes & kAttributeDirectory) != 0)
        return CID_FILEDIRECTORY;
    const std::size_t dot = name.rfind('.');
    // rfind keeps the dot, and the extension is lowered before the lower-case comparisons:
    // "Setup.TAR.EXE" gives ".exe" and so CID_FILEPROGRAM, while "README" gives an empty extension
    // and so CID_FILEDATA.
    const std::string extension = dot == std::string_view::npos ? std::string() : kittext::LowerCase(name.substr(dot));
    if (extension == ".exe" || extension == ".com" || extension == ".bat" || extension == ".pif")
        return CID_FILEPROGRAM;
    if (extension == ".flr" || extension == ".yur")
        return CID_FILECONTAINER;
    return CID_FILEDATA;
}

using objecttexts::FileOf;

// The children taken before a walk that can add, delete or open: each is read only while it still lives. Once
// the run is ending, the rest are left out: a world's million would take seconds to take.
std::vector<OvexWeak<OvexObject>> ChildrenOf(OvexContainer* container)
{
    std::vector<OvexWeak<OvexObject>> children;
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        // The stop check is asked with the count taken so far; once it answers yes the list is cut
        // short, and callers then walk only that prefix of the children.
        if (win32::StopOrDeadlineCameAtStep(children.size()))
            break;
        children.push_back(child);
    }
    return children;
}

bool IsAnyOf(int value, std::initializer_list<int> values)
{
    for (int v : values) {
        if (v == value)
            return true;
    }
    return false;
}

bool IsOpen(OvexObject* object) { return (object->nGetState() & OBJECT_STATE_OPEN) != 0; }

} // namespace

// Makes one child from the entry the find handle currently holds. It returns null when there is no
// find handle, the read fails, the name is empty, "." or "..", a file meets a directories-only
// first spec, the path is too long, or checkDuplicates finds a placed non-folder-entry child with
// the same file, compared ignoring case.
OvexObject* OvexContainer::AddSearchSpecObject(const char* directory, int checkDuplicates)
{
    container_managers::FoundEntry entry;
    if (pGetFind() == nullptr || !container_managers::ReadFoundEntry(pGetFind(), entry))
        return nullptr;
    if (entry.name.empty() || entry.name == "." || entry.name == "..")
        return nullptr;
    char firstSpec[OBJECT_PATH_SIZE];
    // Only the first search spec decides whether plain files are dropped; the text written into
    // firstSpec is not read.
    if (GetSearchSpec(0, firstSpec, sizeof firstSpec) == SEARCH_SPEC_DIRECTORIES_ONLY
        && (entry.attributes & kAttributeDirectory) == 0)
        return nullptr;

    // The path keeps the name as the directory lists it; a path too long for an object is skipped.
    const std::string path = std::string(directory != nullptr ? directory : "") + entry.name;
    // The path must fit with its terminator: were OBJECT_PATH_SIZE 8, a 7-character path passes
    // and an 8-character one is dropped.
    if (path.size() >= static_cast<std::size_t>(OBJECT_PATH_SIZE))
        return nullptr;
    if (checkDuplicates != 0) {
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            const int style = child->nGetStyle();
            if ((style & OBJECT_STYLE_PLACED) != 0 && (style & OBJECT_STYLE_FOLDER_ENTRY) == 0
                && kittext::EqualsNoCase(FileOf(child), path))
                return nullptr;
        }
    }

    OvexObject* child = container_managers::NewObject(this, ClassOfEntry(entry.name, entry.attributes), this, nullptr);
    if (child == nullptr)
        return nullptr;
    child->SetFile(path.c_str());
    // The title is lower-cased while the file keeps the name's listed case.
    child->SetTitle(kittext::LowerCase(entry.name).c_str());
    child->uSetDate(entry.date);
    child->uSetTime(entry.time);
    child->lSetSize(entry.size);
    child->cSetAttributeFlags(static_cast<char>(entry.attributes));
    child->AssignImage();
    // In a tree view a search entry sits at level 0, and the expandable style is on only when
    // IsExpandable returns exactly 1.
    if (IsTreeViewType(nGetViewType())) {
        child->nSetTreeLevel(0);
        if (child->IsExpandable() == 1)
            child->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
        else
            child->SetStyleFlagOff(OBJECT_STYLE_EXPANDABLE);
    }
    child->SetRequestFlagOn(OBJECT_REQUEST_NEW);
    return child;
}

// Clones into this container each child of source whose title or file contains text, and recurses
// into a child's own container when this container's opener responds to that child's control id. A
// null source or this container itself ends the call.
void OvexContainer::FillIntelligently(int type, const char* text, OvexContainer* source)
{
    if (source == nullptr || source == this)
        return;
    const std::string_view wanted = text != nullptr ? text : "";
    char buffer[OBJECT_TITLE_SIZE];
    // The children are taken before cloning: a clone is never walked again.
    for (const OvexWeak<OvexObject>& taken : ChildrenOf(source)) {
        OvexObject* child = taken.Get();
        if (child == nullptr)
            continue;
        std::string_view compared;
        if (type == FILL_BY_TITLE)
            compared = child->GetTitle(buffer, sizeof buffer);
        else if (type == FILL_BY_FILE)
            compared = child->GetFile(buffer, sizeof buffer);
        // With an empty text every child matches, since find of "" gives 0; with a type other than
        // title or file, compared stays empty, so only an empty text matches.
        if (compared.find(wanted) != std::string_view::npos)
            child->Clone(this, nullptr);

        OvexContainer* container = ContainerFromObject(child);
        OvexObject* opener = pGetObjectOpenedFrom();
        // Recursion needs a child container other than this one, and the source == this guard at
        // the top stops a fill from itself.
        if (container != nullptr && container != this && opener != nullptr
            && opener->nGetResponderControlID() == child->nGetControlID())
            FillIntelligently(type, text, container);
    }
}

// Creates a child of classId after the given object, titles it, gives it a file, marks it placed,
// lays it out when the container has a window, and streams the container out when it has a file.
OvexObject* OvexContainer::InstantiateObject(int classId, OvexObject* after, const char* title, const char* file)
{
    OvexObject* child = container_managers::NewObject(this, classId, this, after);
    if (child == nullptr)
        return nullptr;
    const bool hasTitle = title != nullptr && *title != '\0';
    const bool hasFile = file != nullptr && *file != '\0';
    // An empty title counts as none: "" gets a unique title built from the stem, such as "Folder".
    auto titleOr = [&](const char* stem) {
        if (hasTitle)
            child->SetTitle(title);
        else
            child->SetTitle(container_managers::UniqueTitle(this, stem).c_str());
    };

    if (classId == CID_FILE) {
        if (hasFile)
            child->SetFile(file);
        titleOr("File");
    } else if (classId == CID_FILECONTAINER) {
        titleOr("Folder");
        // A new folder gets a file in every case, a unique folder file name when none is given,
        // before it is opened.
        child->SetFile(hasFile ? file : container_managers::UniqueFolderFileName(this).c_str());
        // Opening the new folder once, invisibly, gives it its folder file.
        OvexContainer* opened = child->OpenInContainer(kOpenInvisibly, 0, 0, 0, nullptr, nullptr);
        // The invisible container is deleted only while the registry still holds it and
        // IsSelfOrDescendant(this) is false for it; before that, writing to disk is allowed again
        // and it is made windowless.
        if (opened != nullptr && OvexObjectRegistry::IsLive(opened) && !opened->IsSelfOrDescendant(this)) {
            opened->bSetNeverWriteToDisk(0);
            opened->nSetWindowType(WINDOW_TYPE_NONE);
            delete opened;
        }
    } else {
        if (hasFile)
            child->SetFile(file);
        titleOr("New Object");
    }
    child->SetStyleFlagOn(OBJECT_STYLE_PLACED);
    child->AssignImage();

    // A windowless container skips layout; icon view places the child at -1,-1 before arranging,
    // other views rearrange with a first argument of 1 and repaint.
    if (nGetWindowType() != WINDOW_TYPE_NONE) {
        if (nGetViewType() == VIEW_TYPE_ICONS) {
            child->Position(-1, -1);
            ArrangeChildren(0, 0, 0, 0);
            SelectSingleObject(child, 0, 1);
            child->RequestPaint(OBJECT_REQUEST_IMAGE | OBJECT_REQUEST_TITLE, 0, nullptr, nullptr);
        } else {
            ArrangeChildren(1, 0, 0, 0);
            SelectSingleObject(child, 0, 1);
            Paint(9, nullptr, nullptr);
        }
    }
    // Only a container with a file of its own is streamed out and resynchronised; otherwise the
    // new child lives in memory only.
    if (!FileOf(this).empty()) {
        StreamOut(nullptr);
        container_managers::ResynchOthers(this);
    }
    return child;
}

void OvexContainer::InitializeContainer()
{
    OpenAutoOpenChildren();
    ConnectResponderObjects();
    BroadcastToChildren(hwndGetObject(), WM_INITDIALOG, 0, 0);
    // The listed panel, menu, bar and palette view types lose focusability; any other view keeps
    // what it had.
    if (IsAnyOf(nGetViewType(), {VIEW_TYPE_NOT_FOCUSABLE, VIEW_TYPE_MENU, VIEW_TYPE_PANEL, VIEW_TYPE_TABS, VIEW_TYPE_ICON_PANEL,
                                 VIEW_TYPE_PALETTE, VIEW_TYPE_DOCKING_FRAME, VIEW_TYPE_MENU_BAR,
                                 VIEW_TYPE_HEADER_BAR, VIEW_TYPE_FRAMED_PANEL, VIEW_TYPE_UNARRANGED_PANEL, VIEW_TYPE_PANEL_2}))
        bSetFocusable(0);
}

// Shows a connected header bar exactly when text shows as details and hides it otherwise; when
// visibility already matches it returns early, otherwise the parent container is rearranged.
void OvexContainer::InitHeaderBar()
{
    OvexContainer* header = pGetConnectedContainer();
    if (header == nullptr || header->nGetViewType() != VIEW_TYPE_HEADER_BAR)
        return;
    const bool hidden = (header->nGetState() & OBJECT_STATE_HIDDEN) != 0;
    const bool details = nGetShowText() == SHOW_TEXT_DETAILS;
    if (details && hidden) {
        header->SetStateFlagOff(OBJECT_STATE_HIDDEN);
        header->Show(SW_SHOWNORMAL, 1);
    } else if (!details && !hidden) {
        header->SetStateFlagOn(OBJECT_STATE_HIDDEN);
        header->Show(SW_HIDE, 1);
    } else {
        return;
    }
    if (OvexContainer* parent = ContainerFromObject(pGetParentContainer()))
        parent->ArrangeChildren(0, 0, 0, 0);
}

void OvexContainer::OpenAutoOpenChildren()
{
    // Auto-open children open with the container; in a tabs view every other closed child opens as
    // a page too.
    const bool tabs = nGetViewType() == VIEW_TYPE_TABS;
    // Opening can change the list; each child is checked to be alive and still ours before it is opened.
    for (const OvexWeak<OvexObject>& taken : ChildrenOf(this)) {
        OvexObject* child = taken.Get();
        if (child == nullptr || child->pGetParentContainer() != this || IsOpen(child))
            continue;
        if ((child->nGetStyle() & OBJECT_STYLE_AUTO_OPEN) != 0) {
            child->Open(kOpenWithContainer, 0, 0, 0, nullptr);
        } else if (tabs) {
            child->Open(child->nGetOpenMethod() == kOpenAsOwnPage ? kOpenAsOwnPage : kOpenAsPage, 0, 0, 0, nullptr);
            // Open can delete the child, so the weak handle is checked again before the cached
            // flag is set.
            if (taken.IsLive())
                child->SetStateFlagOn(OBJECT_STATE_CACHED);
        }
    }
}

void OvexContainer::CloseAutoOpenChildren()
{
    const bool tabs = nGetViewType() == VIEW_TYPE_TABS;
    for (const OvexWeak<OvexObject>& taken : ChildrenOf(this)) {
        OvexObject* child = taken.Get();
        if (child == nullptr || child->pGetParentContainer() != this)
            continue;
        // This mirrors OpenAutoOpenChildren: in a tabs view every open child closes, elsewhere
        // only open auto-open children.
        if ((tabs || (child->nGetStyle() & OBJECT_STYLE_AUTO_OPEN) != 0) && IsOpen(child))
            child->Close();
    }
}

void OvexContainer::Close()
{
    container_managers::DeleteTitleEditorIn(this);
    BroadcastToChildren(hwndGetObject(), WM_OVEXCLOSING, 0, 0);
    CloseAutoOpenChildren();

    OvexContainer* session = pGetSessionContainer();
    const bool teardown = session != nullptr && (session->nGetState() & OBJECT_STATE_SESSION_TEARDOWN) != 0;
    OvexObject* opener = pGetObjectOpenedFrom();
    // While the session container is tearing down the opener is left untouched; otherwise it is
    // marked not open and no longer points here.
    if (opener != nullptr && !teardown) {
        opener->SetStateFlagOff(OBJECT_STATE_OPEN);
        opener->pSetContainerOpenedTo(nullptr);
    }
    // Leaving edit mode restores the saved background color, clears the edit bit and resets the
    // edit snap to 0.
    if ((nGetMode() & CONTAINER_MODE_EDIT) != 0) {
        nSetBackgroundColor(nGetSavedColorIndex());
        nSetMode(nGetMode() & ~CONTAINER_MODE_EDIT);
        nSetEditSnap(0);
    }
}
