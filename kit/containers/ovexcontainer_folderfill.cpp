// Filling a container from a folder file: its object records, inline child containers and children with
// files of their own, then its search specs.
//
// A folder file is outside input. Every read is checked; a damaged file gets one error naming it, keeps the
// objects read before the damage, and is never written. A read that would not end (a file that names itself
// or a container above it, deep nesting, a huge object count) stops at a bound with an error.

#include "kit/containers/folderstream.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <string>

using folderfile::CurrentRead;
using folderfile::FolderRead;
using folderfile::LOADED_USE_DEFAULT_PATHS;
using folderfile::ReportFolderError;
using folderfile::ToRect;

namespace {

// The state bits a loaded object never keeps, and the style bits it always has.
constexpr int kLoadedStateCleared = OBJECT_STATE_CACHED | OBJECT_STATE_MARKED | OBJECT_STATE_SELECTED |
                                    OBJECT_STATE_FOCUSED | OBJECT_STATE_EXPANDED | OBJECT_STATE_RESERVED_20 |
                                    OBJECT_STATE_OPEN;
constexpr int kLoadedStyleSet = OBJECT_STYLE_PLACED | OBJECT_STYLE_FOLDER_ENTRY;
constexpr int kOpenMethodMDIClient = 18;

bool IsEmptyRect(const RECT& rect) { return rect.left <= 0 && rect.top <= 0 && rect.right <= 0 && rect.bottom <= 0; }

// Reads one object record of a file of `version`; false when the data ran out.
bool ReadObjectEntry(OvexContainer* container, OvexStream* stream, int version, OBJECTCTR_fstrUCT& full)
{
    if (version < FOLDER_FILE_VERSION_COMPACT)
        return container->StreamInObjectCtrlStruct(stream, &full) == static_cast<int>(OBJECT_RECORD16_SIZE);

    folderfile::StreamSource in(stream);
    VARIABLEOBJECTCTR_fstrUCT16 compact;
    VARIABLESTRINGSOBJECTCTR_fstrUCT strings;
    std::int16_t restrictedOp = 0;
    if (!folderfile::ReadObjectRecord(in, compact))
        return false;
    if (version >= FOLDER_FILE_VERSION_RESTRICTED_OP && !folderfile::ReadWord(in, restrictedOp))
        return false;
    if (container->OvexObject::StreamInVariableStrings(stream, &strings) != 0)
        return false;
    container->ConvertObjectContro_fstruct(&compact, &strings, &full);
    full.nRestrictedOp = restrictedOp;
    if (version >= FOLDER_FILE_VERSION_PERSISTANT_DATA) {
        std::int16_t count = 0;
        if (!folderfile::ReadWord(in, count))
            return false;
        if (count > 0 && !folderfile::Skip(in, PERSISTANT_DATA_SIZE))
            return false;
    }
    return true;
}

// Sets an object made from a record, in the order the record's fields are applied.
void ApplyObjectRecord(OvexContainer* container, OvexObject* object, const OBJECTCTR_fstrUCT& full)
{
    const VARIABLEOBJECTCTR_fstrUCT16& r = full.record;
    const VARIABLESTRINGSOBJECTCTR_fstrUCT& s = full.strings;
    object->nSetTitleMRIIndex(r.nTitleMRIIndex);
    if (r.nTitleMRIIndex != 0)
        object->SetTitle(static_cast<int>(r.nTitleMRIIndex));
    else
        object->SetTitle(s.szTitle);
    object->SetFile(s.szFile);
    object->SetImageFile(s.szImageFile);
    object->SetParams(s.szParams);
    object->SetWorkingDirectory(s.szWorkingDirectory);
    object->SetObjectLink(s.szObjectLink);
    object->SetSoundFile(s.szSoundFile);
    object->nSetUseDefaultPaths(r.nUseDefaultPaths != 0 ? r.nUseDefaultPaths : LOADED_USE_DEFAULT_PATHS);
    object->nSetIconIndex(r.nIconIndex);
    object->nSetControlID(r.nControlID);
    object->nSetResponderControlID(r.nResponderControlID);
    object->nSetGroupID(r.nGroupID);
    object->uSetTitleAlignment(r.uTitleAlignment);
    object->cSetGeometryHint(r.cGeometryHint);
    object->cSetFieldSpecifier(r.cFieldSpecifier);
    object->nSetResourceID(r.nResourceID);
    object->nSetGroupOrder(r.nGroupOrder);
    object->nSetResponderMessage(static_cast<std::uint16_t>(r.nResponderMessage));
    object->lSetResponderParam1(r.lResponderParam1);
    object->lSetResponderParam2(r.lResponderParam2);
    object->nSetOpenMethod(r.cOpenMethod);
    const RECT desiredImage = ToRect(r.rcDesiredImageArea);
    const RECT desiredTitle = ToRect(r.rcDesiredTitleArea);
    const RECT image = ToRect(r.rcImageArea);
    const RECT title = ToRect(r.rcTitleArea);
    object->rcSetDesiredImageArea(&desiredImage);
    object->rcSetDesiredTitleArea(&desiredTitle);
    object->rcSetImageArea(&image);
    object->rcSetTitleArea(&title);
    object->nSetPositionMethod(r.cPositionMethod);
    object->nSetRestrictedOp(static_cast<std::uint16_t>(full.nRestrictedOp));

    // The test is on the filling container's own areas, not on the object's.
    if (IsEmptyRect(*container->rcGetDesiredImageArea()))
        object->rcSetDesiredImageArea(object->rcGetImageArea());
    if (IsEmptyRect(*container->rcGetDesiredTitleArea()))
        object->rcSetDesiredTitleArea(object->rcGetTitleArea());

    object->nSetStyle(static_cast<std::uint16_t>(r.nStyle));
    object->nSetState(static_cast<std::uint16_t>(r.nState));
    object->SetStyleFlagOn(kLoadedStyleSet);
    object->SetStateFlagOff(kLoadedStateCleared);
    if ((r.nClassID & CID_CONTAINER_FLAG) == 0)
        object->SetStateFlagOff(OBJECT_STATE_HIDDEN);
    object->AssignImage();
}

// Moves the stream past the container record that LoadHeader applied; the file's version, or -1 when the
// record is damaged.
int SkipHeader(OvexStream* stream)
{
    const int version = folderfile::PeekVersion(stream);
    if (!folderfile::IsKnownVersion(version))
        return -1;
    if (version < FOLDER_FILE_VERSION_COMPACT) {
        const bool whole = stream->lGetStreamSize() >= static_cast<long>(CONTAINER_RECORD16_SIZE);
        return whole && stream->Seek(static_cast<long>(CONTAINER_RECORD16_SIZE), 0) == 0 ? version : -1;
    }
    folderfile::StreamSource in(stream);
    VARIABLECONTAINERCTR_fstrUCT16 compact;
    VARIABLESTRINGSCONTAINERCTR_fstrUCT strings;
    std::int16_t word = 0;
    const bool ok = folderfile::ReadContainerRecord(in, compact) &&
                    (version < FOLDER_FILE_VERSION_CONTROL_ID || folderfile::ReadWord(in, word)) &&
                    folderfile::ReadContainerStrings(in, strings);
    return ok ? version : -1;
}

// A record of a container class whose object is no container: the header (and, for the parent's class, the
// objects) that follow it in the stream are read into a scratch container, so the stream stays in step.
// False when the header could not be read.
bool ReadAside(OvexContainer* parent, OvexStream* stream, int classId)
{
    auto* scratch = new OvexContainer(static_cast<unsigned int>(classId), nullptr, nullptr, parent->pGetSessionMgr());
    scratch->nSetWindowType(WINDOW_TYPE_NONE);
    const OvexWeak<OvexContainer> scratchRef(scratch);
    const bool header = scratch->StreamIn(stream) == 0;
    if (header && classId == parent->nGetClassID()) {
        scratch->nSetWindowType(WINDOW_TYPE_NONE);
        scratch->Fill(stream);
    }
    delete scratchRef.Get();
    return header;
}

void SetTreePlace(OvexContainer* container, OvexObject* object, int position)
{
    const int view = container->nGetViewType();
    if (view == VIEW_TYPE_TABS) {
        object->nSetTreeLevel(position);
    } else if (IsTreeViewType(view) && container->nGetWindowType() != WINDOW_TYPE_NONE) {
        object->nSetTreeLevel(0);
        if (object->IsExpandable())
            object->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
        else
            object->SetStyleFlagOff(OBJECT_STYLE_EXPANDABLE);
    }
}

// What the reader does after a child container: go on, stop (the stream is out of step or the child is
// gone), or return at once (the container being filled is gone).
enum class AfterChild { Next, Stop, Gone };

AfterChild FillChildContainer(OvexContainer* parent, OvexContainer* child, OvexStream* stream, const RECT& area)
{
    char file[OBJECT_PATH_SIZE] = {};
    child->GetFile(file, sizeof file);
    bool filled = true;
    if (file[0] != '\0') {
        if (folderfile::IsBeingRead(file)) {
            ReportFolderError(parent, file, "it contains itself");
            return AfterChild::Next;
        }
        filled = child->LoadHeader(file) == 0;
    } else if (child->StreamIn(stream) != 0) {
        CurrentRead().stopped = true;
        return AfterChild::Stop;
    }
    child->nSetWindowType(child->nGetOpenMethod() == kOpenMethodMDIClient ? WINDOW_TYPE_MDI_CLIENT
                          : child->nGetWindowType() == WINDOW_TYPE_DIALOG ? WINDOW_TYPE_DIALOG
                                                                          : WINDOW_TYPE_CHILD);
    child->rcSetImageArea(&area);
    const bool windowed = parent->nGetWindowType() != WINDOW_TYPE_NONE;
    if (windowed) {
        child->SetStateFlagOff(OBJECT_STATE_BUSY);
        child->CreateObjectWindow(parent->hwndGetObject(), 0, nullptr);
    }
    if (filled) {
        const bool sameStream = file[0] == '\0' && child->nGetClassID() == parent->nGetClassID();
        const OvexWeak<OvexContainer> parentRef(parent);
        const OvexWeak<OvexContainer> childRef(child);
        child->Fill(sameStream ? stream : nullptr);
        // A 3D view's reader pumps messages: either may be gone now.
        if (!parentRef.IsLive())
            return AfterChild::Gone;
        if (!childRef.IsLive())
            return AfterChild::Stop;
    }
    const int firstFlag = child->GetSearchSpec(0, nullptr, 0);
    const int view = child->nGetViewType();
    if ((child->nGetTotalSearchSpecs() > 0 && firstFlag > 0 && view != VIEW_TYPE_DOCKING_FRAME) ||
        view == VIEW_TYPE_ICONS || view == VIEW_TYPE_TREE || view == VIEW_TYPE_DETAILS || view == VIEW_TYPE_TREE_2 ||
        view == VIEW_TYPE_LIST)
        child->ArrangeChildren(1, 0, 0, 0);
    if (windowed) {
        child->InitializeContainer();
        if ((parent->nGetState() & OBJECT_STATE_BUSY) == 0 && (child->nGetState() & OBJECT_STATE_HIDDEN) == 0)
            child->Show(SW_SHOW, 1);
    }
    return AfterChild::Next;
}

// Connects this details view with the header bars and divider panes beside it, in both directions.
void ConnectDetailsPartners(OvexContainer* container)
{
    OvexContainer* parent = container->pGetParentContainer();
    if (container->nGetShowText() != SHOW_TEXT_DETAILS || parent == nullptr)
        return;
    for (OvexObject* sibling = parent->pGetFirstChild(); sibling != nullptr; sibling = sibling->pGetNextSibling()) {
        OvexContainer* partner = ContainerFromObject(sibling);
        if (partner == nullptr || partner == container)
            continue;
        if (partner->nGetViewType() == VIEW_TYPE_HEADER_BAR || partner->nGetViewType() == VIEW_TYPE_DIVIDER_PANES) {
            partner->pSetConnectedContainer(container);
            container->pSetConnectedContainer(partner);
        }
    }
}

} // namespace

int OvexContainer::Fill(OvexStream* stream)
{
    DeleteChildren();
    const OvexWeak<OvexContainer> self(this);
    FillWithPersistantObjects(stream);
    // A 3D view's reader pumps messages: the container may be gone.
    if (!self.IsLive())
        return -1;

    int result = 0;
    const int specs = std::min(nGetTotalSearchSpecs(), CONTAINER_SEARCH_SPECS);
    for (int i = 0; i < specs; ++i) {
        char text[OBJECT_PATH_SIZE] = {};
        const int flag = GetSearchSpec(i, text, sizeof text);
        result = FillWithSearchSpec(flag, text, 0);
    }
    SortChildren(0);

    OvexContainer* session = pGetSessionContainer();
    char sessionFile[OBJECT_PATH_SIZE] = {};
    if (session != nullptr)
        session->GetFile(sessionFile, sizeof sessionFile);
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if ((child->nGetState() & OBJECT_STATE_OPEN) == 0)
            continue;
        char file[OBJECT_PATH_SIZE] = {};
        child->GetFile(file, sizeof file);
        const bool open = session != nullptr && file[0] != '\0' &&
                          (kittext::EqualsNoCase(sessionFile, file) || session->ContainerFromOpenedFile(file) != nullptr);
        if (!open)
            child->SetStateFlagOff(OBJECT_STATE_OPEN);
    }
    return result;
}

int OvexContainer::FillWithPersistantObjects(OvexStream* given)
{
    const int count = nGetTotalPersistantObjects();
    if (count > 0) {
        FolderRead& read = CurrentRead();
        char ownFile[OBJECT_PATH_SIZE] = {};
        GetFile(ownFile, sizeof ownFile);
        folderfile::ReadLevel level(ownFile);
        const std::string errorName = folderfile::NameForErrors(this);
        if (read.depth > folderfile::MAX_FOLDER_NESTING) {
            ReportFolderError(this, errorName, "its containers are nested too deeply");
            read.stopped = true;
            return -1;
        }

        OvexResourceMgr* resources = pGetOvexResourceMgr();
        folderfile::OpenedStream opened(resources, nullptr);
        OvexStream* stream = given != nullptr ? given : pGetStream();
        int version = nGetVersion();
        if (given == nullptr) {
            if (stream == nullptr) {
                if (ownFile[0] == '\0' || resources == nullptr)
                    return -1;
                opened.Reset(resources->OpenFolderFile(ownFile, 0, 0));
                if (opened.get() == nullptr)
                    return -1;
                if (!opened.IsOpen()) {
                    ReportFolderError(this, errorName, "the file cannot be opened");
                    return -1;
                }
                stream = opened.get();
            }
            version = SkipHeader(stream);
            if (version < 0) {
                ReportFolderError(this, errorName, "its container record is damaged");
                return -1;
            }
            nSetVersion(version);
        }
        if (!folderfile::IsKnownVersion(version))
            version = FOLDER_FILE_VERSION;

        OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
        OvexObject* prev = nullptr;
        for (int i = 0; i < count && !read.stopped; ++i) {
            if (++read.records > folderfile::MAX_FOLDER_RECORDS) {
                ReportFolderError(this, errorName, "it holds too many objects");
                read.stopped = true;
                break;
            }
            OBJECTCTR_fstrUCT full;
            if (!ReadObjectEntry(this, stream, version, full)) {
                ReportFolderError(this, errorName, "an object record is cut short");
                // The parent reads on from its stream only when this container read from a file of its own.
                if (given != nullptr)
                    read.stopped = true;
                return -1;
            }
            const int classId = full.record.nClassID;
            const bool inlineHeader = (classId & CID_CONTAINER_FLAG) != 0 && full.strings.szFile[0] == '\0';
            OvexObject* object = factory != nullptr ? factory->NewObject(classId, full.strings.szTitle, this, prev)
                                                    : nullptr;
            OvexContainer* child = ContainerFromObject(object);
            if (child == nullptr && inlineHeader) {
                const OvexWeak<OvexContainer> self(this);
                const OvexWeak<OvexObject> objectRef(object);
                const bool header = ReadAside(this, stream, classId);
                if (!self.IsLive())
                    return -1;
                if (!header) {
                    read.stopped = true;
                    break;
                }
                if (object != nullptr && !objectRef.IsLive())
                    break;
            }
            if (object == nullptr)
                continue;
            prev = object;
            ApplyObjectRecord(this, object, full);
            SetTreePlace(this, object, i + 1);
            if (child == nullptr) {
                object->CreateObjectWindow(nullptr, 0, nullptr);
                continue;
            }
            const AfterChild after = FillChildContainer(this, child, stream, ToRect(full.record.rcImageArea));
            if (after == AfterChild::Gone)
                return -1;
            if (after == AfterChild::Stop)
                break;
        }
    }
    ConnectDetailsPartners(this);
    return 0;
}
