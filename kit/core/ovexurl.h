#pragma once
// OvexURL: the link object of the kit, an icon in a folder or a history list that stands for a URL (kept in
// the object's URL string). Opening it asks the host application to open the URL in a new frame and
// remembers the container that came back. Made for class id 268.

#include "kit/core/ovexfilecontainer.h"

// Kinds of what a link names, by its URL (or file).
inline constexpr int URL_MIME_HTML = 1;
inline constexpr int URL_MIME_WORLD = 2;
inline constexpr int URL_MIME_PROGRAM = 3;
inline constexpr int URL_MIME_OTHER = 4;
inline constexpr int URL_MIME_TEXT = 5;

class OvexURL : public OvexFileContainer {
public:
    OvexURL(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    OvexURL(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    ~OvexURL() override;

    // A copy that loads its icon.
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    // The small or large icon of the link's kind, in a parent that shows icons in a window.
    char* GetRecommendedImageFile(char* out, std::size_t capacity) override;
    // Asks the application window to open the URL (nothing without one, or without URL) and records the
    // container that opened it, unless the parent replaces on opening.
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;
    // A link is no file: erasing and renaming touch nothing on disk.
    int Erase() override;
    int ChangeFile(const char* file) override;
    // A new, empty folder in `container`: its folder file goes beside the container's own, or into the data
    // directory when the container has no file.
    OvexObject* CreateFromTemplate(OvexContainer* container, OvexObject* after) override;
    int IsExpandable() override;
    void ExpandCollapse(int keep) override;
    // With a non-zero flag, as a folder entry does; with 0 nothing.
    void AbsorbAttributes(OvexObject* source, int withClassIds) override;

    // URL_MIME_* of the URL, else of the file.
    virtual int nGetMimeType();
};
