#pragma once
// A kit session for the tests of file objects, drag and drop and copy, move and erase: directory listings
// on temporary folders, entries naming real files, and the drag manager's fields set as a drag sets them.

#include "folder_session.h"
#include "support/file_bytes.h"
#include "kit/core/classids.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexfilecontainer.h"
#include "kit/core/ovexinstantiationmgr.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace file_drag {

inline std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

inline int CountChildren(OvexContainer* container)
{
    int n = 0;
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        ++n;
    return n;
}

inline int CountMarked(OvexContainer* container)
{
    int n = 0;
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        n += (child->nGetState() & OBJECT_STATE_MARKED) != 0 ? 1 : 0;
    return n;
}

inline void Mark(OvexObject* object) { object->SetStateFlagOn(OBJECT_STATE_SELECTED | OBJECT_STATE_MARKED); }

class FileDragSession : public folder_session::FolderSession {
protected:
    void SetUp() override
    {
        FolderSession::SetUp();
        drag = mgr->pGetOvexDragDropMgr();
        factory = mgr->pGetOvexInstantiationMgr();
        ASSERT_NE(drag, nullptr);
    }

    std::string Native(const std::string& relative) const { return folder.path + "/" + relative; }

    // A container listing the directory `name` (made under the test's folder).
    OvexContainer* Listing(const std::string& name)
    {
        std::filesystem::create_directories(Native(name));
        OvexContainer* listing = NewContainer();
        listing->SetTitle(name.c_str());
        listing->SetWorkingDirectory((Path(name) + "\\").c_str());
        listing->bSetMappedToDirectory(1);
        return listing;
    }

    // An entry of `listing` naming the file `name` in its directory, written with `bytes`.
    OvexObject* Entry(OvexContainer* listing, const std::string& directory, const std::string& name,
                      const std::string& bytes, int classId = CID_FILEDATA)
    {
        WriteFile(Native(directory + "/" + name), bytes);
        OvexObject* entry = factory->NewObject(classId, "", listing, listing->pGetLastChild());
        entry->SetFile((Path(directory) + "\\" + name).c_str());
        entry->SetTitle(name.c_str());
        return entry;
    }

    OvexDragDropMgr* drag = nullptr;
    OvexInstantiationMgr* factory = nullptr;
};

} // namespace file_drag
