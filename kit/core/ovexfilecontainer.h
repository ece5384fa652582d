#pragma once
// A folder entry: an object that stands for a folder file (".FLR") and opens it as a container. It shows
// its folder's content in tree views (expand and collapse), makes new folders from templates, renames its
// file when its title changes, deletes its file when erased (only a folder file that nothing else names),
// and puts objects dropped onto it into its folder. Made for class ids 259, 260 and 261.

#include "kit/core/ovexfile.h"

class OvexFileContainer : public OvexFile {
public:
    OvexFileContainer(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    OvexFileContainer(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // An expanded entry of a tree view collapses first, except while its parent or the session is torn
    // down.
    ~OvexFileContainer() override;

    void AbsorbAttributes(OvexObject* source, int withClassIds) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    char* GetRecommendedImageFile(char* out, std::size_t capacity) override;
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;
    HBITMAP CreateThumbnail(int width, int height) override;
    int DropThisObject(HWND hwnd, unsigned short keys, POINT* point) override;
    int PrepDrag(HWND hwnd, unsigned short keys, POINT* point) override;
    int GiveFeedback(unsigned long effect, HDC hdc, int x, int y) override;
    int Drop(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect) override;
    // Deletes the folder file only when it is a folder file that no other live object names (a copy on the
    // clipboard keeps it); otherwise only the entry goes. 0 on success, else the last error answer.
    int Erase() override;
    // Renames the folder file after a title change; only file-name characters of the title are used, and
    // a title with none keeps the old name. 0, or -1 when the file could not be renamed.
    int ChangeFile(const char* file) override;
    // A new folder entry in `target` with its own copy of the template's file ("FOLDERn.FLR"): a whole copy
    // or nothing.
    OvexObject* CreateFromTemplate(OvexContainer* target, OvexObject* after) override;
    void ExpandCollapse(int keep) override;
    int IsExpandable() override;

private:
    bool InTabView();
    // A scratch container of class 32 in the session container with this entry's folder header loaded.
    OvexContainer* LoadScratchFolder();
    int TabDropThisObject();
};
