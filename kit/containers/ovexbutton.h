#pragma once
// The kit's buttons: a picture button with up to eight state images (`OvexButton`), the tool bar's push
// button with a raised face, a check box and a radio button. They usually have no window of their own and
// paint into their container's window; a click reports the control id to the container.
//
// The eight state images: 1 normal, 2 pressed, 3 checked, 4 checked and pressed, 5 disabled (push button,
// large icons), 6 disabled and pressed, 7 small icons, 8 small icons and pressed. The object link stores
// their file names as one list of entries "NAME;D" (D the image number, 1-8) without separators.

#include "kit/containers/ovexcontrol.h"

#include <cstddef>

inline constexpr int BUTTON_IMAGE_COUNT = 8;
// A button with this style bit accepts only deletable objects dropped on it.
inline constexpr int BUTTON_STYLE_DELETES_DROPS = 0x10;
// Geometry hints of a push button: size it by its parent's cell, and measure its title.
inline constexpr unsigned char PUSHBUTTON_HINT_CELL = 0x40;
inline constexpr unsigned char PUSHBUTTON_HINT_MEASURE_TITLE = 0x80;
// Control ids above this (and below BUTTON_ID_LIMIT) are reported raised by BUTTON_ID_OFFSET.
inline constexpr unsigned int BUTTON_ID_RAISED_FROM = 10000;
inline constexpr unsigned int BUTTON_ID_LIMIT = 32767;
inline constexpr unsigned int BUTTON_ID_OFFSET = 30000;

class OvexButton : public OvexControl {
public:
    OvexButton(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: the source's images (a reference each) and names, pressed and checked cleared.
    OvexButton(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // Gives back the eight images and the eight names.
    ~OvexButton() override;

    void AbsorbAttributes(OvexObject* source, int flag) override;
    // A copy of the button (a plain object would lose the images and the button's behaviour).
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int StreamOut(OvexStream* stream) override;
    void Position(int x, int y) override;
    void AssignImage() override;
    void RenderImage(unsigned int code, HDC hdc, RECT* rect) override;
    void RenderTitleBackground(unsigned int code, HDC hdc, RECT* rect) override;
    void RenderTitle(unsigned int code, HDC hdc, RECT* rect) override;
    int WillIAcceptTheDraggedObjects() override;
    int Drop(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect) override;

    // Image handles (of the resource manager's image cache).
    virtual void hSetImage1(HBITMAP image) { hImages[0] = image; }
    virtual HBITMAP hGetImage1() { return hImages[0]; }
    virtual void hSetImage3(HBITMAP image) { hImages[2] = image; }
    virtual HBITMAP hGetImage3() { return hImages[2]; }
    virtual void hSetImage2(HBITMAP image) { hImages[1] = image; }
    virtual HBITMAP hGetImage2() { return hImages[1]; }
    virtual void hSetImage4(HBITMAP image) { hImages[3] = image; }
    virtual HBITMAP hGetImage4() { return hImages[3]; }
    virtual void hSetImage5(HBITMAP image) { hImages[4] = image; }
    virtual HBITMAP hGetImage5() { return hImages[4]; }
    virtual void hSetImage6(HBITMAP image) { hImages[5] = image; }
    virtual HBITMAP hGetImage6() { return hImages[5]; }
    virtual void hSetImage7(HBITMAP image) { hImages[6] = image; }
    virtual HBITMAP hGetImage7() { return hImages[6]; }
    virtual void hSetImage8(HBITMAP image) { hImages[7] = image; }
    virtual HBITMAP hGetImage8() { return hImages[7]; }
    // String-cache indexes of the image names; the setters store the index only.
    virtual void nSetImageNameStrIndex1(int index) { nImageNames[0] = index; }
    virtual int nGetImageNameStrIndex1() { return nImageNames[0]; }
    virtual void nSetImageNameStrIndex2(int index) { nImageNames[1] = index; }
    virtual int nGetImageNameStrIndex2() { return nImageNames[1]; }
    virtual void nSetImageNameStrIndex3(int index) { nImageNames[2] = index; }
    virtual int nGetImageNameStrIndex3() { return nImageNames[2]; }
    virtual void nSetImageNameStrIndex4(int index) { nImageNames[3] = index; }
    virtual int nGetImageNameStrIndex4() { return nImageNames[3]; }
    virtual void nSetImageNameStrIndex5(int index) { nImageNames[4] = index; }
    virtual int nGetImageNameStrIndex5() { return nImageNames[4]; }
    virtual void nSetImageNameStrIndex6(int index) { nImageNames[5] = index; }
    virtual int nGetImageNameStrIndex6() { return nImageNames[5]; }
    virtual void nSetImageNameStrIndex7(int index) { nImageNames[6] = index; }
    virtual int nGetImageNameStrIndex7() { return nImageNames[6]; }
    virtual void nSetImageNameStrIndex8(int index) { nImageNames[7] = index; }
    virtual int nGetImageNameStrIndex8() { return nImageNames[7]; }
    // Each pair: the old images are given back, each non-empty name is loaded through the image cache.
    virtual void LoadImages12() { LoadImagePair(1); }
    virtual void LoadImages34() { LoadImagePair(3); }
    virtual void LoadImages56() { LoadImagePair(5); }
    virtual void LoadImages78() { LoadImagePair(7); }
    // The name's text, "" without a name; bounded by `capacity`.
    virtual char* GetImageName1(char* out, std::size_t capacity) { return GetImageName(1, out, capacity); }
    virtual char* GetImageName2(char* out, std::size_t capacity) { return GetImageName(2, out, capacity); }
    virtual char* GetImageName3(char* out, std::size_t capacity) { return GetImageName(3, out, capacity); }
    virtual char* GetImageName4(char* out, std::size_t capacity) { return GetImageName(4, out, capacity); }
    virtual char* GetImageName7(char* out, std::size_t capacity) { return GetImageName(7, out, capacity); }
    virtual char* GetImageName8(char* out, std::size_t capacity) { return GetImageName(8, out, capacity); }
    virtual char* GetImageName5(char* out, std::size_t capacity) { return GetImageName(5, out, capacity); }
    virtual char* GetImageName6(char* out, std::size_t capacity) { return GetImageName(6, out, capacity); }
    // A new string-cache entry replaces the old one; no image is loaded.
    virtual void SetImageName1(const char* name) { SetImageName(1, name); }
    virtual void SetImageName2(const char* name) { SetImageName(2, name); }
    virtual void SetImageName3(const char* name) { SetImageName(3, name); }
    virtual void SetImageName4(const char* name) { SetImageName(4, name); }
    virtual void SetImageName7(const char* name) { SetImageName(7, name); }
    virtual void SetImageName8(const char* name) { SetImageName(8, name); }
    virtual void SetImageName5(const char* name) { SetImageName(5, name); }
    virtual void SetImageName6(const char* name) { SetImageName(6, name); }
    // Writes the named images into the object link (unchanged when no image is named). Only whole entries
    // are written, as many as the link's 128 characters hold.
    virtual void BuildImageList();
    // Appends "name-without-directory;digit" to `list` (of `capacity` bytes) when `name` is not empty and
    // the whole entry fits; returns 1 when appended.
    virtual int AppendImageListEntry(char* list, std::size_t capacity, const char* name, const char* digit);
    // Reads the object link's entries into the image names; entries with a digit outside 1-8 are skipped,
    // and a ';' with nothing after it ends the list.
    virtual void ParseImageList();

    // Image `number` (1-8): its handle, its name. The object's own icon stays reachable beside it.
    using OvexObject::hGetImage;
    HBITMAP hGetImage(int number) const;
    char* GetImageName(int number, char* out, std::size_t capacity);
    void SetImageName(int number, const char* name);

protected:
    // The click point of a mouse message, moved by the parent's scroll positions; true when it lies in the
    // image or title area (edges included).
    bool IsClickInside(LPARAM lParam);
    // The image area relative to the parent's window.
    RECT RelativeImageArea();
    RECT RelativeTitleArea();
    bool IsDisabled() { return (nGetState() & OBJECT_STATE_DISABLED) != 0; }
    bool IsPressed() { return (nGetState() & OBJECT_STATE_PRESSED) != 0; }
    bool IsChecked() { return (nGetState() & OBJECT_STATE_CHECKED) != 0; }

private:
    void LoadImagePair(int first);
    void ReleaseImage(int number);
    void TakeImagesAndNames(OvexObject* source);
    void ReportClick(HWND paintWindow);
    void ReleaseCaptures();

    int nImageNames[BUTTON_IMAGE_COUNT] = {};
    HBITMAP hImages[BUTTON_IMAGE_COUNT] = {};
};

class OvexPushButton : public OvexButton {
public:
    using OvexButton::OvexButton;
    ~OvexPushButton() override;
    // A copy that is not pressed.
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    void Position(int x, int y) override;
    void RenderImage(unsigned int code, HDC hdc, RECT* rect) override;
    void RenderTitleBackground(unsigned int code, HDC hdc, RECT* rect) override;
    void AbsorbAttributes(OvexObject* source, int flag) override;
};

class OvexCheckBox : public OvexButton {
public:
    using OvexButton::OvexButton;
    ~OvexCheckBox() override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    // A click inside toggles the checked state.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void AbsorbAttributes(OvexObject* source, int flag) override;
};

class OvexRadioButton : public OvexButton {
public:
    using OvexButton::OvexButton;
    ~OvexRadioButton() override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    // A click inside selects the button in its group.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void AbsorbAttributes(OvexObject* source, int flag) override;
    // Unchecks the checked radio buttons of the same group among the siblings and checks this one.
    virtual void SelectInGroup();
};

// The object as a button of the kit, or null. Class ids 16 and 8209-8211 come from folder files too: only
// the object's real type leads to button operations.
OvexButton* ButtonFromObject(OvexObject* object);
OvexRadioButton* RadioButtonFromObject(OvexObject* object);
