// Kit start-up and shut-down: the managers in their fixed orders, the paths, the window classes and the
// version queries.

#include "kit/containers/dialogeditor.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/folders.h"
#include "platform/win32/paths.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Record is installed as the session trace in SetUp. Every manager the kit makes or deletes
// therefore appends "new X" or "delete X" here, in call order.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

void Record(const char* what, const char* name) { Log().push_back(std::string(what) + " " + name); }

// The 3D library's extension manager stands in as a derived manager; the OLE library's manager as a token
// the kit only stores and hands back to the deleter.
class Registered3DExtensionMgr : public OvexExtensionMgr {
public:
    using OvexExtensionMgr::OvexExtensionMgr;
};
// This creator is registered in the first test. The dynamic_cast on the session's extension
// manager then shows whether the kit used it instead of a plain OvexExtensionMgr.
OvexExtensionMgr* MakeExtensionMgr(OvexSessionMgr* mgr) { return new Registered3DExtensionMgr(mgr); }
int oleToken = 0;
// The OLE creator hands back oleToken's address, and the deleter checks that it receives that same
// pointer. Passing anything else to DeleteOLEMgr fails the test.
OvexOLEMgr* MakeOLEMgr(OvexSessionMgr*) { return reinterpret_cast<OvexOLEMgr*>(&oleToken); }
void DeleteOLEMgr(OvexOLEMgr* mgr) { EXPECT_EQ(mgr, reinterpret_cast<OvexOLEMgr*>(&oleToken)); }

// The count's address rides in the LPARAM, and the callback returns TRUE for every window so that
// EnumWindows visits them all.
int CountTopLevelWindows()
{
    int count = 0;
    EnumWindows([](HWND, LPARAM counter) -> BOOL {
        ++*reinterpret_cast<int*>(counter);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&count));
    return count;
}

class KitStartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        Log().clear();
        previousTrace = ovexkit::SetSessionTrace(Record);
    }
    // The trace is restored and both creator registrations are cleared, so a later test gets the
    // default managers.
    void TearDown() override
    {
        ovexkit::SetSessionTrace(previousTrace);
        ovexkit::RegisterExtensionMgrCreator(nullptr);
        ovexkit::RegisterOLEMgrCreator(nullptr, nullptr);
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    TempFolder config{true};
    ovexkit::SessionTrace previousTrace = nullptr;
};

TEST_F(KitStartUp, ManagersAreMadeAndDeletedInTheirFixedOrders)
{
    ovexkit::RegisterExtensionMgrCreator(MakeExtensionMgr);
    ovexkit::RegisterOLEMgrCreator(MakeOLEMgr, DeleteOLEMgr);

    OvexSessionMgr* mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(pGetCurrentSessionMgr(), mgr);
    ASSERT_NE(mgr->pGetSessionContainer(), nullptr);
    EXPECT_EQ(mgr->pGetSessionContainer()->nGetClassID(), CID_CONTAINER);
    EXPECT_EQ(mgr->pGetSessionContainer()->nGetState() & OBJECT_STATE_SESSION_TEARDOWN, 0);
    EXPECT_NE(dynamic_cast<Registered3DExtensionMgr*>(mgr->pGetOvexExtensionMgr()), nullptr);
    UninitOvexKit(mgr);

    // All twelve managers are made before the session container. Shut-down deletes the container
    // first and then the managers in an order of its own, ending with the OLE manager, so changing
    // either sequence fails here.
    const std::vector<std::string> expected{
        "new OvexResourceMgr",         "new OvexExtensionMgr",       "new OvexContainerMgr",
        "new OvexDragDropMgr",         "new OvexPreferenceMgr",      "new OvexFontMgr",
        "new OvexExceptionMgr",        "new OvexFileMgr",            "new OvexMultiMediaMgr",
        "new OvexOLEMgr",              "new OvexInstantiationMgr",   "new OvexRequestMgr",
        "new session container",       "delete session container",   "delete OvexInstantiationMgr",
        "delete OvexExtensionMgr",     "delete OvexFileMgr",         "delete OvexContainerMgr",
        "delete OvexDragDropMgr",      "delete OvexFontMgr",         "delete OvexPreferenceMgr",
        "delete OvexResourceMgr",      "delete OvexExceptionMgr",    "delete OvexRequestMgr",
        "delete OvexMultiMediaMgr",    "delete OvexOLEMgr",
    };
    EXPECT_EQ(Log(), expected);
    // Shut-down also clears the current session manager that start-up set.
    EXPECT_EQ(pGetCurrentSessionMgr(), nullptr);
}

TEST_F(KitStartUp, SetupMakesOnlyMissingManagersAndFreeSessionClearsEveryField)
{
    OvexSessionMgr* mgr = InitOvexKit();
    ASSERT_NE(mgr, nullptr);
    // Setup makes only what is missing. The container manager placed beforehand is kept, and the
    // second SetupSession call keeps the first session container instead of making another.
    auto* containers = new OvexContainerMgr(mgr);
    mgr->pSetOvexContainerMgr(containers);
    mgr->SetupSession(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(mgr->pGetOvexContainerMgr(), containers);
    // Without the 3D library the plain extension manager serves; without the OLE library there is none.
    EXPECT_NE(mgr->pGetOvexExtensionMgr(), nullptr);
    EXPECT_EQ(dynamic_cast<Registered3DExtensionMgr*>(mgr->pGetOvexExtensionMgr()), nullptr);
    EXPECT_EQ(mgr->pGetOvexOLEMgr(), nullptr);
    OvexContainer* first = mgr->pGetSessionContainer();
    mgr->SetupSession(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(mgr->pGetSessionContainer(), first);

    mgr->FreeSession();
    EXPECT_EQ(mgr->pGetSessionContainer(), nullptr);
    EXPECT_EQ(mgr->pGetOvexResourceMgr(), nullptr);
    EXPECT_EQ(mgr->pGetOvexContainerMgr(), nullptr);
    EXPECT_EQ(mgr->pGetOvexDragDropMgr(), nullptr);
    EXPECT_EQ(mgr->pGetOvexInstantiationMgr(), nullptr);
    EXPECT_EQ(mgr->pGetOvexExtensionMgr(), nullptr);
    EXPECT_EQ(mgr->pGetOvexMultiMediaMgr(), nullptr);
    EXPECT_EQ(mgr->pGetOvexRequestMgr(), nullptr);
    // A second shut-down finds nothing left to delete.
    Log().clear();
    UninitOvexKit(mgr);
    EXPECT_TRUE(Log().empty());
}

TEST_F(KitStartUp, PathsAreTheKitsDataDirectoryWhateverTheIniFileSays)
{
    // "tazel.ini" is named as the ini file, yet all five getters read back the "data\" folder
    // under the library directory.
    OvexSessionMgr* mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, "tazel.ini", nullptr, 0);
    ASSERT_NE(mgr, nullptr);
    const std::string expected = win32::WindowsPath(win32::LibraryDirectory()) + "\\data\\";
    char path[RESOURCE_PATH_SIZE] = {};
    for (auto get : {&OvexSessionMgr::GetSystemPath, &OvexSessionMgr::GetDesktopPath, &OvexSessionMgr::GetAppPath,
                     &OvexSessionMgr::GetHelpPath, &OvexSessionMgr::GetDataPath}) {
        (mgr->*get)(path, sizeof path);
        EXPECT_EQ(std::string(path), expected);
    }
    OvexResourceMgr* resources = mgr->pGetOvexResourceMgr();
    EXPECT_STREQ(resources->szGetIniFile(), "tazel.ini");
    // The OS path is not one of the five and keeps what [System] gave (its default here).
    EXPECT_STREQ(resources->szGetPath(KitPath::OS), "c:\\dos\\");

    // A path that does not fit is refused whole; the getters stay bounded by the caller's buffer.
    const std::string tooLong(RESOURCE_PATH_SIZE, 'x');
    mgr->szSetSystemPath(tooLong.c_str());
    char small[8] = {};
    mgr->GetSystemPath(small, sizeof small);
    EXPECT_EQ(std::string(small), expected.substr(0, sizeof small - 1));
    UninitOvexKit(mgr);
}

TEST_F(KitStartUp, WithoutAnIniFileNameTheDefaultStays)
{
    OvexSessionMgr* mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(mgr, nullptr);
    // With a null ini file name, the resource manager keeps "ovexkit.ini".
    EXPECT_STREQ(mgr->pGetOvexResourceMgr()->szGetIniFile(), "ovexkit.ini");
    UninitOvexKit(mgr);
}

TEST_F(KitStartUp, ThePropertiesDialogRunsOnTheDialogEditor)
{
    // The dialog procedure is cleared first, so the check below shows that start-up itself
    // installs DialogEditorProc.
    SetOvexkitDialogProc(nullptr);
    OvexSessionMgr* mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(pGetOvexkitDialogProc(), &DialogEditorProc);
    UninitOvexKit(mgr);
}

TEST_F(KitStartUp, WindowClassesLiveFromStartUpToShutDown)
{
    OvexSessionMgr* mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(mgr, nullptr);
    OvexResourceMgr* resources = mgr->pGetOvexResourceMgr();
    const HINSTANCE instance = resources->hGetInstance();
    ASSERT_NE(resources->hGetIcon(KitIcon::Folder), nullptr);
    // Every kit window class is registered on the resource manager's instance with 12 bytes of
    // window extra and double clicks on. It has an icon exactly when its name has no "Object" in
    // it.
    for (const char* name : OVEXKIT_WINDOW_CLASSES) {
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(instance, name, &wc)) << name;
        EXPECT_EQ(wc.cbWndExtra, 12) << name;
        EXPECT_NE(wc.style & CS_DBLCLKS, 0u) << name;
        const bool objectClass = std::string(name).find("Object") != std::string::npos;
        EXPECT_EQ(wc.hIcon == nullptr, objectClass) << name;
    }
    // The object cursor is the arrow, and the session container's tree can hold windowed containers.
    EXPECT_EQ(resources->hGetObjectCursor(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_NE(mgr->pGetOvexFontMgr()->hGetFont(0), nullptr);
    // This window is attached to a container under the session container. After shut-down it is
    // destroyed, no top-level window is left, and every kit class is unregistered.
    HWND child = CreateWindowEx(0, "OvexContainer", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    auto* container = new OvexContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
    container->hwndSetObject(child);

    UninitOvexKit(mgr);
    for (const char* name : OVEXKIT_WINDOW_CLASSES) {
        WNDCLASS wc{};
        EXPECT_FALSE(GetClassInfo(instance, name, &wc)) << name;
    }
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(CountTopLevelWindows(), 0);
}

TEST_F(KitStartUp, KitWindowsReachTheirObjectsAndTheKitMenusLoad)
{
    OvexSessionMgr* mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(mgr, nullptr);
    const HINSTANCE instance = mgr->pGetOvexResourceMgr()->hGetInstance();
    auto* object = new OvexObject(CID_OBJECT, mgr->pGetSessionContainer(), nullptr, mgr);
    HWND hwnd = CreateWindowEx(0, "OvexObject", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    object->hwndSetObject(hwnd);
    // The object is attached before the message is sent. The focused bit can only be set if the
    // window's class procedure found this object from the window.
    object->AttachObjectToWindow(0);
    SendMessage(hwnd, WM_SETFOCUS, 0, 0);
    EXPECT_NE(object->nGetState() & OBJECT_STATE_FOCUSED, 0) << "the class's procedure hands messages to the object";
    // Each menu id is loaded from the kit's instance and destroyed right after the check.
    for (int id : {107, 108, 109}) {
        HMENU menu = LoadMenu(instance, MAKEINTRESOURCE(id));
        EXPECT_NE(menu, nullptr) << id;
        DestroyMenu(menu);
    }
    UninitOvexKit(mgr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(KitVersion, VersionAndExtensionQueries)
{
    // Selectors 1 and 2 return kVersionMS and kVersionLS, and any other selector returns 0.
    // QxIsSameVersion gives 1 for the kit's own pair and 0 once the first value is off by one.
    EXPECT_EQ(QxGetVersion(1), static_cast<int>(win32::kVersionMS));
    EXPECT_EQ(QxGetVersion(2), static_cast<int>(win32::kVersionLS));
    EXPECT_EQ(QxGetVersion(3), 0);
    EXPECT_EQ(QxGetMajorVersion(), QxGetVersion(1));
    EXPECT_EQ(QxIsSameVersion(QxGetVersion(1), QxGetVersion(2)), 1);
    EXPECT_EQ(QxIsSameVersion(QxGetVersion(1) + 1, QxGetVersion(2)), 0);
    // QxIsExtensionAvailable returns the asked bits that are set in the mask. The mask's low byte
    // 0x46 has bits 1 and 2 set and bit 0 clear, so 0x6 comes back whole and 0x1 gives 0.
    EXPECT_EQ(QxGetAvailableExtensions(), 0x191E9046);
    EXPECT_EQ(QxIsExtensionAvailable(0x6), 0x6);
    EXPECT_EQ(QxIsExtensionAvailable(0x1), 0);
    EXPECT_NE(hGetOvexkitModule(), nullptr);
}

} // namespace
