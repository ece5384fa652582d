// The attribute texts of an object, kept as string-cache indexes, and the base forms of its edit, property,
// sound and URL operations.

#include "kit/core/ovexobject.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexexceptionmgr.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexmultimediamgr.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/dc.h"
#include "platform/win32/files.h"
#include "platform/win32/gdiscope.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/shell.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// Gives up the entry of `index` and stores a copy of `text` in its place (0 for null or empty text).
void ReplaceString(int& index, const char* text)
{
    if (index != 0)
        FreeStringHandle(index);
    index = AddStringCopy(text);
}

char* CopyString(int index, char* out, std::size_t capacity)
{
    CopyStringHandle(index, out, capacity);
    return out;
}

char* CopyEmpty(char* out, std::size_t capacity)
{
    if (out != nullptr && capacity > 0)
        out[0] = '\0';
    return out;
}

bool EndsWithBackslash(std::string_view path) { return !path.empty() && path.back() == '\\'; }

// The name and extension of a path: what follows its last backslash, slash or colon.
std::string_view NameAndExtension(std::string_view path)
{
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Copies `text` whole or leaves `out` empty: a cut path would name another file.
char* CopyWholeOrEmpty(char* out, std::size_t capacity, std::string_view text)
{
    if (!kittext::CopyBounded(out, capacity, text))
        CopyEmpty(out, capacity);
    return out;
}

// The parent's working directory with a backslash at its end; empty without a parent or a directory.
std::string ParentDirectory(OvexObject& object)
{
    OvexContainer* parent = object.pGetParentContainer();
    if (parent == nullptr)
        return {};
    char directory[OBJECT_PATH_SIZE] = {};
    std::string result = parent->GetWorkingDirectory(directory, sizeof directory);
    if (!result.empty() && !EndsWithBackslash(result))
        result += '\\';
    return result;
}

// One of the session's directories with a backslash at its end; empty without a resource manager.
std::string SessionDirectory(OvexObject& object, KitPath which)
{
    OvexResourceMgr* resources = object.pGetOvexResourceMgr();
    std::string result = resources != nullptr ? resources->szGetPath(which) : "";
    if (!result.empty() && !EndsWithBackslash(result))
        result += '\\';
    return result;
}

// The directory of an object's class: containers and folder files in the system path, programs in the
// application path, everything else in the data path.
KitPath ClassDirectory(int classId)
{
    if (IsContainerClassID(classId) || classId == CID_FILECONTAINER)
        return KitPath::System;
    if (classId == CID_FILEPROGRAM)
        return KitPath::App;
    return KitPath::Data;
}

bool HasScheme(std::string_view text, bool withFile)
{
    return kittext::ContainsAny(text, {"http:", "HTTP:", "ftp:", "FTP:"}) || (withFile && kittext::ContainsAny(text, {"file:", "FILE:"}));
}

// Class ids of the small-icon choices.
constexpr int CLASS_PARENT_ENTRY = 265;
constexpr int CLASS_PROGRAM_ENTRY = 2049;
// What ChangeTitle asks the parent about a title clash, and the answers that cancel the change.
constexpr int TITLE_CLASH_RENAME = 6;

} // namespace

void OvexObject::SetTitle(const char* title)
{
    int index = nGetTitleStrIndex();
    ReplaceString(index, title);
    nSetTitleStrIndex(index);
    nSetTitleMRIIndex(0);
}

void OvexObject::SetTitle(int id)
{
    int index = nGetTitleStrIndex();
    if (index != 0)
        FreeStringHandle(index);
    nSetTitleMRIIndex(id);
    nSetTitleStrIndex(AddMRIString(id));
}

void OvexObject::SetFile(const char* file)
{
    int index = nGetFileStrIndex();
    ReplaceString(index, file);
    nSetFileStrIndex(index);
}

void OvexObject::SetParams(const char* params)
{
    int index = nGetParamStrIndex();
    ReplaceString(index, params);
    nSetParamStrIndex(index);
}

void OvexObject::SetURL(const char* url) { SetParams(url); }

void OvexObject::SetWorkingDirectory(const char* directory)
{
    int index = nGetWorkingDirectoryStrIndex();
    ReplaceString(index, directory);
    nSetWorkingDirectoryStrIndex(index);
}

void OvexObject::SetImageFile(const char* file)
{
    int index = nGetImageFileStrIndex();
    ReplaceString(index, file);
    nSetImageFileStrIndex(index);
}

void OvexObject::SetObjectLink(const char* link)
{
    int index = nGetObjectLinkStrIndex();
    ReplaceString(index, link);
    nSetObjectLinkStrIndex(index);
}

void OvexObject::SetSoundFile(const char* file)
{
    int index = nGetSoundFileStrIndex();
    ReplaceString(index, file);
    nSetSoundFileStrIndex(index);
}

char* OvexObject::GetTitle(char* out, std::size_t capacity) { return CopyString(nGetTitleStrIndex(), out, capacity); }

// The stored name, in the directory the use-default-paths word chooses: the session's directory of the
// object's class, or the parent's working directory. A stored absolute path keeps only its name there.
char* OvexObject::GetFile(char* out, std::size_t capacity)
{
    char stored[OBJECT_PATH_SIZE] = {};
    CopyString(nGetFileStrIndex(), stored, sizeof stored);
    const std::string_view name(stored);
    if (name.size() < 4)
        return CopyWholeOrEmpty(out, capacity, name);
    std::string directory;
    if ((nGetUseDefaultPaths() & OBJECT_PATHS_FILE_IN_DEFAULT) != 0)
        directory = SessionDirectory(*this, ClassDirectory(nGetClassID()));
    else if ((nGetUseDefaultPaths() & OBJECT_PATHS_FILE_IN_PARENT) != 0)
        directory = ParentDirectory(*this);
    if (directory.empty())
        return CopyWholeOrEmpty(out, capacity, name);
    const bool absolute = name.size() >= 3 && name[1] == ':' && name[2] == '\\';
    return CopyWholeOrEmpty(out, capacity, directory + std::string(absolute ? NameAndExtension(name) : name));
}

char* OvexObject::GetParams(char* out, std::size_t capacity) { return CopyString(nGetParamStrIndex(), out, capacity); }

char* OvexObject::GetURL(char* out, std::size_t capacity) { return GetParams(out, capacity); }

char* OvexObject::GetWorkingDirectory(char* out, std::size_t capacity)
{
    return CopyString(nGetWorkingDirectoryStrIndex(), out, capacity);
}

// The stored image name, moved into the data path or the parent's working directory when the
// use-default-paths word asks for it; empty, absolute and extensionless names (icon resources) stay.
char* OvexObject::GetImageFile(char* out, std::size_t capacity)
{
    char stored[OBJECT_PATH_SIZE] = {};
    CopyString(nGetImageFileStrIndex(), stored, sizeof stored);
    const std::string_view name(stored);
    if (name.empty() || kittext::IsDrivePath(name) || name.find('.') == std::string_view::npos)
        return CopyWholeOrEmpty(out, capacity, name);
    std::string directory;
    if ((nGetUseDefaultPaths() & OBJECT_PATHS_IMAGE_IN_DATA) != 0)
        directory = SessionDirectory(*this, KitPath::Data);
    else if ((nGetUseDefaultPaths() & OBJECT_PATHS_IMAGE_IN_PARENT) != 0)
        directory = ParentDirectory(*this);
    if (directory.empty())
        return CopyWholeOrEmpty(out, capacity, name);
    return CopyWholeOrEmpty(out, capacity, directory + std::string(NameAndExtension(name)));
}

// The picture the object shows in its parent: its own image file, or one of the kit's icons by the
// parent's icon size and the object's class. Without a parent, the object's own image file.
char* OvexObject::GetRecommendedImageFile(char* out, std::size_t capacity)
{
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr)
        return GetImageFile(out, capacity);
    if (parent->nGetShowIcons() == 0 || parent->nGetWindowType() == WINDOW_TYPE_NONE)
        return out;
    GetImageFile(out, capacity);
    const char* choice = nullptr;
    if (parent->nGetShowIcons() == 1) {
        switch (nGetClassID()) {
        case CLASS_PARENT_ENTRY:
            choice = "OVEXMPARENT";
            break;
        case CLASS_PROGRAM_ENTRY:
            choice = "OVEXMPROGRAM";
            break;
        case CID_ATTRIBUTE:
            break;
        default:
            choice = "OVEXMDATA";
            break;
        }
    } else if ((out == nullptr || capacity == 0 || out[0] == '\0') &&
               (parent->nGetShowIcons() == 2 || parent->nGetShowIcons() == 3)) {
        choice = (nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0 ? "OVEXDATATEMPLATE" : "OVEXDATA";
    }
    if (choice != nullptr)
        CopyWholeOrEmpty(out, capacity, choice);
    return out;
}

char* OvexObject::GetObjectLink(char* out, std::size_t capacity)
{
    return CopyString(nGetObjectLinkStrIndex(), out, capacity);
}

char* OvexObject::GetCFTextData(char* out, std::size_t capacity) { return GetFile(out, capacity); }

char* OvexObject::GetSoundFile(char* out, std::size_t capacity)
{
    return CopyString(nGetSoundFileStrIndex(), out, capacity);
}

char* OvexObject::GetObjectMenuFile(char* out, std::size_t capacity) { return CopyEmpty(out, capacity); }

// Flag 0x100 stops any sound: the empty name with flags 0.
void OvexObject::PlaySoundA(unsigned int flags)
{
    char name[OBJECT_PATH_SIZE] = {};
    GetSoundFile(name, sizeof name);
    if ((flags & 0x100) != 0) {
        name[0] = '\0';
        flags = 0;
    }
    if (OvexMultiMediaMgr* media = pGetOvexMultiMediaMgr(); media != nullptr)
        media->PlaySoundFile(name, flags);
}

int OvexObject::OpenURL(const char*) { return 0; }

int OvexObject::RetrieveURL(const char*) { return 0; }

// A reference against a base: absolute references stay; a DOS path base gives its directory; a URL base
// gives what precedes its last '/'; a "file:" base is resolved as the local path it names and turned back
// into a URL. `out` is always written: the reference itself when nothing applies, empty when the result
// does not fit.
void OvexObject::ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity)
{
    CopyEmpty(out, capacity);
    const std::string resolved = ResolveReference(kittext::View(base), kittext::View(relative), true);
    CopyWholeOrEmpty(out, capacity, resolved);
}

std::string OvexObject::ResolveReference(std::string_view base, std::string_view relative, bool mayConvert)
{
    if (HasScheme(relative, true) || kittext::IsDrivePath(relative))
        return std::string(relative);
    if (kittext::IsDrivePath(base))
        return std::string(base.substr(0, base.find_last_of('\\') + 1)) + std::string(relative);
    const bool fileBase = kittext::ContainsNoCase(base, "file:");
    if ((HasScheme(base, false) || !relative.empty()) && !fileBase) {
        const std::size_t slash = base.find_last_of('/');
        return slash == std::string_view::npos ? std::string(relative)
                                               : std::string(base.substr(0, slash + 1)) + std::string(relative);
    }
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    if (!fileBase || !mayConvert || resources == nullptr)
        return std::string(relative);
    const std::string url(base);
    char local[OBJECT_TITLE_SIZE] = {};
    resources->ConvertURLtoLocalFile(url.c_str(), local, sizeof local);
    const std::string path = ResolveReference(local, relative, false);
    char back[OBJECT_TITLE_SIZE] = {};
    resources->ConvertLocalFiletoURL(path.c_str(), back, sizeof back);
    return back;
}

int OvexObject::IsImageFormatSupported(const char* name)
{
    if (name == nullptr)
        return 0;
    const std::string_view text(name);
    for (std::string_view extension : {".BMP", ".bmp", ".RAS", ".ras", ".GIF", ".gif", ".RGB", ".rgb", ".PNG", ".png",
                                       ".JPG", ".jpg"}) {
        if (text.find(extension) != std::string_view::npos)
            return 1;
    }
    return 0;
}

// Only the copy and move of directory entries call these: the file the entry names goes along.
int OvexObject::Copy(OvexContainer* target) { return file_objects::TransferFile(this, target, false); }

int OvexObject::Move(OvexContainer* target) { return file_objects::TransferFile(this, target, true); }

int OvexObject::Erase() { return 0; }

int OvexObject::Rename(const char*) { return 0; }

// A new title, unless it differs from the current one only in case or the parent's title-clash answer
// cancels it; the parent's folder file (or, in a tree, the folder of the entry's tree object) is written
// and every container showing it is read again.
int OvexObject::ChangeTitle(const char* title)
{
    OvexContainer* parent = pGetParentContainer();
    char current[OBJECT_TITLE_SIZE] = {};
    GetTitle(current, sizeof current);
    if (parent == nullptr || title == nullptr || kittext::EqualsNoCase(current, title))
        return 0;
    char wanted[OBJECT_TITLE_SIZE] = {};
    kittext::CopyBounded(wanted, sizeof wanted, title);

    OvexPreferenceMgr* preferences = pGetOvexPreferenceMgr();
    if (preferences != nullptr)
        preferences->cRenaming = 1;
    const int clash = parent->HandleTitleClash(parent, wanted, TITLE_CLASH_RENAME);
    if (preferences != nullptr)
        preferences->cRenaming = 0;
    if (clash == HANDLE_ERROR_CANCEL || clash == HANDLE_ERROR_SKIP)
        return 0;

    char chosen[OBJECT_TITLE_SIZE] = {};
    if (OvexResourceMgr* resources = pGetOvexResourceMgr(); resources != nullptr)
        resources->GetDesiredTitle(chosen, sizeof chosen);
    SetTitle(chosen[0] != '\0' ? chosen : wanted);

    GetTitle(current, sizeof current);
    RECT area = *rcGetTitleArea();
    area.right = area.left + TitleWidth(*parent, current) + 1;
    rcSetTitleArea(&area);
    RequestPaint(5, 0, nullptr, nullptr);

    if (parent->bGetNeverWriteToDisk() == 0) {
        OvexContainerMgr* containers = pGetOvexContainerMgr();
        OvexContainer* written = parent;
        OvexObject* tree = pGetTreeObject();
        if (parent->nGetViewType() == VIEW_TYPE_TREE && nGetTreeLevel() > 0 && tree != nullptr) {
            tree->SetTitle(current);
            written = tree->pGetParentContainer();
        }
        if (written != nullptr) {
            written->StreamOut(nullptr);
            if (containers != nullptr)
                containers->RequestResynch(written, nullptr);
        }
        if (containers != nullptr)
            containers->ResynchRequestedContainers();
    }
    return 1;
}

int OvexObject::TitleWidth(OvexContainer& parent, const char* title)
{
    OvexFontMgr* fonts = pGetOvexFontMgr();
    HFONT font = fonts != nullptr ? fonts->MakeOvexFont(nullptr, parent.GetRecommendedFontForContainer(), 0, 0, 0, 0, 0)
                                  : nullptr;
    const win32::ScreenDC screen;
    HGDIOBJ previous = font != nullptr ? SelectObject(screen.get(), font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32(screen.get(), title, static_cast<int>(std::char_traits<char>::length(title)), &size);
    if (previous != nullptr)
        SelectObject(screen.get(), previous);
    return static_cast<int>(static_cast<unsigned>(size.cx) & 0xFFFF);
}

int OvexObject::ChangeFile(const char*) { return 0; }

OvexObject* OvexObject::CreateFromTemplate(OvexContainer* parent, OvexObject* after)
{
    OvexObject* copy = Clone(parent, after);
    if (copy != nullptr)
        copy->SetStyleFlagOff(OBJECT_STYLE_TEMPLATE);
    return copy;
}

// The object's file name and extension in `directory`; the directory and the target are upper-cased. A
// target that does not fit stays empty.
int OvexObject::CreateTargetFileFromSource(char* target, std::size_t capacity, char* directory)
{
    CopyEmpty(target, capacity);
    if (target == nullptr || directory == nullptr)
        return 0;
    char file[OBJECT_PATH_SIZE] = {};
    GetFile(file, sizeof file);
    std::string result(directory);
    if (!EndsWithBackslash(result))
        result += '\\';
    result += NameAndExtension(file);
    for (char* c = directory; *c != '\0'; ++c)
        *c = kittext::ToUpper(*c);
    for (char& c : result)
        c = kittext::ToUpper(c);
    CopyWholeOrEmpty(target, capacity, result);
    return 0;
}

// Makes the working directory (upper-cased, without one trailing backslash) the current drive and
// directory. 0 on success or without a working directory; otherwise the message about a folder that
// cannot be reached is shown and the error is returned.
int OvexObject::SwitchToWorkingDirectory()
{
    char directory[OBJECT_PATH_SIZE] = {};
    GetWorkingDirectory(directory, sizeof directory);
    std::string path(directory);
    if (path.empty())
        return 0;
    if (path.size() > 3 && EndsWithBackslash(path))
        path.pop_back();
    for (char& c : path)
        c = kittext::ToUpper(c);
    int error = 0;
    if (path.size() >= 2 && path[1] == ':' && path[0] >= 'A' && path[0] <= 'Z')
        error = _chdrive(path[0] - 'A' + 1);
    if (error == 0)
        error = _chdir(path.c_str());
    if (error == 0)
        return 0;
    // The directory goes in through the message's own substitution, never as a format.
    if (OvexExceptionMgr* exceptions = pGetOvexExceptionMgr(); exceptions != nullptr)
        exceptions->ShowErrorMsg(MSG_PATH_UNREACHABLE, 0, path.c_str(), nullptr, nullptr, MB_ICONERROR | MB_OK);
    return error;
}

int OvexObject::AmIAValidTarget(OvexContainer*, int) { return 1; }

int OvexObject::HandleTitleClash(OvexContainer*, char*, int) { return 0; }

void OvexObject::ExpandCollapse(int) {}

int OvexObject::IsExpandable() { return 0; }


// Asks the shell to print the object's file from its working directory.
void OvexObject::Print()
{
    char file[OBJECT_PATH_SIZE] = {};
    char directory[OBJECT_PATH_SIZE] = {};
    GetFile(file, sizeof file);
    GetWorkingDirectory(directory, sizeof directory);
    ShellExecute(hwndGetPaintWindow(), "PRINT", file, nullptr, directory, SW_SHOW);
}

int OvexObject::nEnumerateNextGroupProperty(unsigned int) { return 0; }

char* OvexObject::szGetGroupPropertyName(unsigned int, char* name) { return name; }

int OvexObject::nEnumerateNextItemProperty(unsigned int, unsigned int&, char*) { return 0; }

char* OvexObject::szGetItemPropertyName(unsigned int, char* name) { return name; }

unsigned int OvexObject::uGetPropertyDataType(unsigned int) { return 0; }

int OvexObject::nEnumerateNextItemEnumProperty(unsigned int, char*) { return 0; }

char* OvexObject::szGetItemEnumPropertyName(unsigned int, char*, char* name) { return name; }

int OvexObject::nGetEnumMultipleSelection(char*) { return 0; }

unsigned long OvexObject::ulGetItemEnumPropertyMessage(char*) { return 0; }

unsigned long OvexObject::ulGetItemEnumValueFromPropertyMessage(char*) { return 0; }

char* OvexObject::szGetItemStringValueFromPropertyMessage(char*, char* value) { return value; }

void OvexObject::HandlePropertyChange(unsigned int, long) {}

void OvexObject::CheckProximity() {}
