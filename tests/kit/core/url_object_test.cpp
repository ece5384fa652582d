// The link object: its kinds and icons, opening through the application window, and new folders made
// from it.

#include "kit/container_session.h"
#include "kit/object_texts.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexurl.h"
#include "platform/win32/paths.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The application window: answers the open-URL command with the window of a container it made.
HWND openedWindow = nullptr;
// URLs the application window received through the open-URL command, in arrival order; SetUp
// clears it so each test starts with none.
std::vector<std::string> opened;

// Procedure of the test's application window: for WM_COMMAND with CMD_HOSTOPENURL it copies the
// text lParam points at and returns openedWindow as the result, so the caller sees whatever window
// the test prepared; every other message goes to DefWindowProc.
LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && wParam == CMD_HOSTOPENURL) {
        opened.emplace_back(reinterpret_cast<const char*>(lParam));
        return reinterpret_cast<LRESULT>(openedWindow);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class UrlObjects : public ContainerSession {
protected:
    // The globals are written by the window procedure across tests, so they are reset after the
    // session is set up; then the folder that every link is created in is made.
    void SetUp() override
    {
        ContainerSession::SetUp();
        opened.clear();
        openedWindow = nullptr;
        folder = NewContainer(0, RECT{0, 0, 100, 100});
    }
    OvexURL* NewLink(const char* url)
    {
        // The cast yields null if the manager returns something other than an OvexURL; the EXPECT
        // reports that and the null check skips SetURL.
        auto* link = dynamic_cast<OvexURL*>(mgr->pGetOvexInstantiationMgr()->NewObject(CID_URL, "", folder, nullptr));
        EXPECT_NE(link, nullptr);
        if (link)
            link->SetURL(url);
        return link;
    }
    OvexContainer* folder = nullptr;
};

} // namespace

TEST_F(UrlObjects, KindsAndIconsFollowTheUrlOrTheFile)
{
    struct Case {
        const char* url;
        const char* file;
        int kind;
        const char* small;
        const char* large;
    };
    // Each row gives a URL or a file, the expected kind, and the icon names expected with
    // show-icons 1 and 2; the last row has no URL, so its kind can only come from the file.
    const Case cases[] = {
        {"http://h/x.WRL.gz", "", URL_MIME_WORLD, "OVEXMWORLD", "OVEXWORLD"},
        {"http://h/page.html", "", URL_MIME_HTML, "OVEXMDOC", "OVEXDOCUMENT"},
        {"http://h/readme.txt", "", URL_MIME_TEXT, "OVEXMDATA", "OVEXDATA"},
        {"http://h/photo.gif", "", URL_MIME_OTHER, "OVEXMPROG", "OVEXPROG"},
        {"", "C:\\W\\SCENE.IV", URL_MIME_WORLD, "OVEXMWORLD", "OVEXWORLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + c.file);
        OvexURL* link = NewLink(c.url);
        link->SetFile(c.file);
        EXPECT_EQ(link->nGetMimeType(), c.kind);
        char icon[64] = {};
        // With a window type set, show-icons 1 gives the small name, 2 the large one and 0 an
        // empty name; the window type is put back at the end so the next case starts without a
        // window.
        folder->nSetWindowType(1);
        folder->nSetShowIcons(1);
        link->GetRecommendedImageFile(icon, sizeof icon);
        EXPECT_STREQ(icon, c.small);
        folder->nSetShowIcons(2);
        // Cleared before each call so a call that writes nothing leaves an empty string rather
        // than the previous name.
        icon[0] = '\0';
        link->GetRecommendedImageFile(icon, sizeof icon);
        EXPECT_STREQ(icon, c.large);
        folder->nSetShowIcons(0);
        icon[0] = '\0';
        link->GetRecommendedImageFile(icon, sizeof icon);
        EXPECT_STREQ(icon, "");
        folder->nSetWindowType(WINDOW_TYPE_NO_WINDOW);
        delete link;
    }
}

TEST_F(UrlObjects, OpeningAsksTheApplicationWindowAndRecordsTheOpenedContainer)
{
    OvexURL* link = NewLink("http://h/w.wrl");
    // In the plug-in there is no application window: nothing happens.
    link->Open(0, 0, 0, 0, nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(link->nGetState() & OBJECT_STATE_OPEN, 0);

    WNDCLASS wc{};
    wc.lpfnWndProc = ApplicationProc;
    wc.lpszClassName = "UrlTestApplication";
    RegisterClass(&wc);
    HWND application = CreateWindowEx(0, "UrlTestApplication", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    resources->hwndSetApplication(application);
    OvexContainer* frame = NewContainer(0, RECT{0, 0, 100, 100});
    // The window the application will hand back; it is attached to frame, so the link can find
    // that container from the handle and the two are linked both ways.
    openedWindow = CreateWindowEx(0, "OvexContainer", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    frame->hwndSetObject(openedWindow);
    frame->AttachObjectToWindow(0);
    link->Open(0, 0, 0, 0, nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"http://h/w.wrl"});
    EXPECT_EQ(link->pGetContainerOpenedTo(), frame);
    EXPECT_EQ(frame->pGetObjectOpenedFrom(), link);
    EXPECT_NE(link->nGetState() & OBJECT_STATE_OPEN, 0);

    // No window comes back: the link stays closed. Without a URL nothing is asked.
    OvexURL* other = NewLink("http://h/v.wrl");
    // The application now answers with a null window: the URL is still recorded but the link stays
    // closed, and the empty-URL link sends nothing, which leaves two recorded URLs.
    openedWindow = nullptr;
    other->Open(0, 0, 0, 0, nullptr);
    EXPECT_EQ(other->nGetState() & OBJECT_STATE_OPEN, 0);
    EXPECT_EQ(NewLink("")->Open(0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(opened.size(), 2u);
    // Links touch no file.
    EXPECT_EQ(link->Erase(), 0);
    EXPECT_EQ(link->IsExpandable(), 0);
    resources->hwndSetApplication(nullptr);
}

TEST_F(UrlObjects, NewFoldersTakeUniqueTitlesAndFilesInTheDataDirectoryWhenTheContainerHasNoFile)
{
    // The data path ends in a backslash, and the expected working directory and file paths are
    // built from it.
    const std::string data = win32::WindowsPath(config.path) + "\\";
    mgr->szSetDataPath(data.c_str());
    OvexURL* link = NewLink("http://h/w.wrl");
    std::vector<std::string> made;
    // Two folders from one template: the second gets the title suffix ":1" and a 1 in its file
    // name, and both files must exist on disk.
    for (int i = 0; i < 2; ++i) {
        OvexObject* folderEntry = link->CreateFromTemplate(folder, nullptr);
        ASSERT_NE(folderEntry, nullptr);
        EXPECT_EQ(folderEntry->nGetClassID(), CID_FILECONTAINER);
        made.push_back(Text(folderEntry, &OvexObject::GetTitle) + " " + Text(folderEntry, &OvexObject::GetFile));
        EXPECT_EQ(Text(folderEntry, &OvexObject::GetWorkingDirectory), data);
    }
    EXPECT_EQ(made, (std::vector<std::string>{"Folder " + data + "FOLDER.FLR", "Folder:1 " + data + "FOLDER1.FLR"}));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(config.path) / "FOLDER.FLR"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(config.path) / "FOLDER1.FLR"));
}
