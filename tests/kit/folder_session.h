#pragma once
// A whole kit session for the tests of folder files and of opening containers, with a temporary folder
// for their files, and helpers that show an object tree as text.

#include "folder_bytes.h"
#include "kit/object_texts.h"
#include "kit/started_kit.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/paths.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folder_session {

using folder_bytes::File;

// The file name as stored: without default-path bits GetFile gives it unchanged.
inline std::string FileOf(OvexObject* object)
{
    const int paths = object->nGetUseDefaultPaths();
    object->nSetUseDefaultPaths(0);
    char file[OBJECT_PATH_SIZE] = {};
    std::string stored = object->GetFile(file, sizeof file);
    object->nSetUseDefaultPaths(paths);
    return stored;
}

inline std::string ParamsOf(OvexObject* object)
{
    char params[4096] = {};
    return object->GetParams(params, sizeof params);
}

inline std::vector<std::string> Titles(OvexContainer* container)
{
    std::vector<std::string> titles;
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        titles.push_back(TitleOf(child));
    return titles;
}

// The tree as text: "title(child,child(...))".
inline std::string Tree(OvexObject* object)
{
    std::string text = TitleOf(object);
    OvexContainer* container = ContainerFromObject(object);
    if (container == nullptr || container->pGetFirstChild() == nullptr)
        return text;
    text += "(";
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        text += Tree(child) + (child->pGetNextSibling() != nullptr ? "," : "");
    return text + ")";
}

class FolderSession : public StartedKit {
protected:
    // Containers read from folder files find their files in the system path (their use-default-paths word
    // is 5): tests of folder files of their own make the test's folder stand in for it.
    void UseTestFolderAsSystemPath()
    {
        ASSERT_TRUE(mgr->pGetOvexResourceMgr()->SetPath(KitPath::System, Path("").c_str()));
    }

    std::string Path(const std::string& name) const { return win32::WindowsPath(folder.path + "/" + name); }
    std::string Save(const std::string& name, const File& file) const
    {
        file.Save(folder.path + "/" + name);
        return Path(name);
    }
    OvexContainer* NewContainer(int classId = CID_CONTAINER)
    {
        return new OvexContainer(static_cast<unsigned int>(classId), mgr->pGetSessionContainer(), nullptr, mgr);
    }
    // LoadHeader and Fill, as a frame is opened; the header's result.
    int Open(OvexContainer* container, const std::string& path)
    {
        const int result = container->LoadHeader(path.c_str());
        container->Fill(nullptr);
        return result;
    }
    // The message boxes shown since the last call.
    std::vector<win32::MessageBoxRecord> Errors() { return win32::TakeMessageBoxes(); }

    TempFolder config{true};
    TempFolder folder;
};

} // namespace folder_session
