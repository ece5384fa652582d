#pragma once
// An object that stands for a file: a file of a directory listing, a dropped file, a program or a
// document. It opens its file in a container window (OpenInContainer), remembers the container it is
// opened to, takes part in drags as a file (a dropped sound becomes another object's sound; a file is
// never dropped onto itself or into its own directory tree) and, between directory listings, copies and
// moves the file it names.

#include "kit/core/objecttexts.h"
#include "kit/core/ovexobject.h"

#include <string>
#include <string_view>

// Open methods of Open and OpenInContainer.
inline constexpr int OPEN_METHOD_ORDINARY = 1;
inline constexpr int OPEN_METHOD_REPLACE_PARENT = 6;
inline constexpr int OPEN_METHOD_REPLACE_CONNECTED = 7;
inline constexpr int OPEN_METHOD_CHILD_WINDOW = 8;
inline constexpr int OPEN_METHOD_OVERLAPPED = 9;
inline constexpr int OPEN_METHOD_MDI_CHILD = 11;
inline constexpr int OPEN_METHOD_INSIDE = 13;
inline constexpr int OPEN_METHOD_INVISIBLE = 15;
inline constexpr int OPEN_METHOD_FIT = 16;
inline constexpr int OPEN_METHOD_FIT_ALWAYS = 17;

// Answers of an object's own Copy, Move, Erase and title-clash handling to the container's copy, move and
// erase of marked children.
inline constexpr int CHILD_OP_CANCEL = 3;
inline constexpr int CHILD_OP_SKIP = 5;
inline constexpr int CHILD_OP_DONE_COPY = 101;
inline constexpr int CHILD_OP_DONE_MOVE = 102;

namespace file_objects {

// The object's file path ("" without one).
using objecttexts::FileOf;
// Two paths naming the same file (without regard to case); an empty path names none.
bool SameFile(std::string_view a, std::string_view b);
// "C:\DIR\NAME.EXT" -> "NAME.EXT"; "C:\DIR\" -> "C:\DIR\" for DirectoryOf ("C:" of "C:NAME.EXT", "" of a
// bare name).
std::string_view NameAndExtension(std::string_view path);
std::string_view DirectoryOf(std::string_view path);
// "NAME.EXT" -> "NAME" and ".EXT" (the extension from the last '.', "" without one).
std::string_view StemOf(std::string_view name);
std::string_view ExtensionOf(std::string_view name);
// The extension of a path's last component, upper-cased, with its dot: "c:\dir\world.wrl" -> ".WRL".
std::string UpperExtension(std::string_view path);
// The directory a container stands for, ending in a backslash: its working directory, else the folder of
// its directory search spec, else the folder of its folder file; "" when it has none.
std::string DirectoryOfContainer(OvexContainer* container);
// A sound file by its name (".wav", ".mid" in any case).
bool IsSoundFile(std::string_view path);
// A folder file by its name (".flr", ".yur" and the compressed ".fl_", ".yu_", in any case).
bool IsFolderFile(std::string_view path);
// 0 for A: ... 25 for Z:, -1 for a path without a drive letter.
int DriveOf(std::string_view path);
// Copies (move false) or moves the file that `entry` names into `target`'s directory, for the copy and
// move of directory entries: 0 when it is there (the container then makes its entry), CHILD_OP_SKIP when
// it fails or is refused, CHILD_OP_CANCEL when the user cancels. A name clash never replaces a file: the
// file takes a unique name, left as the resource manager's desired file (and title). A directory is only
// moved, by renaming on one file system, and never into itself.
int TransferFile(OvexObject* entry, OvexContainer* target, bool move);
// Deletes `object` (made busy, and a container never written, meanwhile) from the message loop, once the
// message being handled has returned; nothing happens when it has died by then.
void DeleteObjectLater(OvexObject* object);

} // namespace file_objects

class OvexFile : public OvexObject {
public:
    OvexFile(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: `source`'s attributes, opened to no container.
    OvexFile(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The container it is opened to forgets it, and so does the parent's connected container.
    ~OvexFile() override;

    // The container-opened-to field is not copied; with a non-zero flag the object attributes are.
    void AbsorbAttributes(OvexObject* source, int withClassIds) override;

    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    void pSetContainerOpenedTo(OvexContainer* container) override;
    OvexContainer* pGetContainerOpenedTo() override;
    OvexContainer* OpenInContainer(int method, int viewType, int showIcons, int showText, RECT* rect,
                                   OvexContainer* container) override;
    int DropThisObject(HWND hwnd, unsigned short keys, POINT* point) override;
    int WillIAcceptTheDraggedObjects() override;
    int Drop(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect) override;
    // Between directory listings: the file is copied or moved into `target`'s directory. 0 when it is
    // there (the container then makes its entry), CHILD_OP_SKIP when it fails or is refused,
    // CHILD_OP_CANCEL when the user cancels. A name clash never replaces a file: the file takes a unique
    // name, left as the resource manager's desired file.
    int Copy(OvexContainer* target) override;
    int Move(OvexContainer* target) override;
    // A plain file entry removes only the entry: the file stays.
    int Erase() override;
    int Rename(const char* name) override;
    OvexObject* CreateFromTemplate(OvexContainer* parent, OvexObject* after) override;
    int AmIAValidTarget(OvexContainer* target, int operation) override;
    void ExpandCollapse(int keep) override;
    int IsExpandable() override;

    virtual OvexContainer* OpenContainer(OvexContainer* copyFrom, OvexContainer* parent, OvexObject* after);
    virtual OvexContainer* OpenContainer(int classId, OvexContainer* parent, OvexObject* after);
    virtual int CopyMoveDirectory(OvexContainer* target, int operation);
    virtual int ConfirmFolderDelete(char* name);
    // 0 for drive A:; -1 when the file has no drive letter.
    virtual int GetDrive();

private:
    // Not owned: answers null once the container has died.
    OvexWeak<OvexContainer> pContainerOpenedTo;
};
