// The picture button: images and their names, the image list of the object link, clicks and drops.

#include "kit/containers/ovexbutton.h"

#include "kit/containers/oveximagecache.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/containers/folderrecords.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/respondermessage.h"
#include "platform/win32/windows.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

namespace {

// Both cache helpers give null when the object has no resource manager; callers then skip the
// cache work.
OvexStringCache* StringCache(OvexObject* object)
{
    OvexResourceMgr* resources = object->pGetOvexResourceMgr();
    return resources != nullptr ? resources->pGetStringCache() : nullptr;
}

OvexXImageCache* ImageCache(OvexObject* object)
{
    OvexResourceMgr* resources = object->pGetOvexResourceMgr();
    return resources != nullptr ? resources->pGetImageCache() : nullptr;
}

// The edges count as inside, so a point on the right or bottom edge hits.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// Only `text` is upper-cased, so `part` must already be in upper case: ".BMP" matches "up.bmp".
bool ContainsNoCase(std::string_view text, std::string_view part)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find(part) != std::string::npos;
}

// The id a click reports to the parent window: control ids 10001-32766 are raised into the kit's range.
unsigned int ReportedID(unsigned int controlId)
{
    return controlId > BUTTON_ID_RAISED_FROM && controlId < BUTTON_ID_LIMIT ? controlId + BUTTON_ID_OFFSET
                                                                           : controlId;
}

} // namespace

OvexButton::OvexButton(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexControl(classId, parent, after, mgr)
{
    // A new button starts neither checked nor pressed.
    SetStateFlagOff(OBJECT_STATE_CHECKED | OBJECT_STATE_PRESSED);
}

OvexButton::OvexButton(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexControl(source, parent, after, mgr)
{
    TakeImagesAndNames(source);
}

OvexButton::~OvexButton()
{
    // Each image's cache entry and each name's string are released, so the caches drop what this
    // button added.
    for (int number = 1; number <= BUTTON_IMAGE_COUNT; ++number) {
        ReleaseImage(number);
        SetImageName(number, nullptr);
    }
}

void OvexButton::TakeImagesAndNames(OvexObject* source)
{
    // The state flags are cleared even when the source is no button. A self-copy is skipped
    // because releasing this button's images first would lose them.
    SetStateFlagOff(OBJECT_STATE_CHECKED | OBJECT_STATE_PRESSED);
    OvexButton* button = ButtonFromObject(source);
    if (button == nullptr || button == this)
        return;
    OvexXImageCache* images = ImageCache(this);
    for (int number = 1; number <= BUTTON_IMAGE_COUNT; ++number) {
        ReleaseImage(number);
        HBITMAP image = button->hGetImage(number);
        // The source's bitmap is added to this button's image cache; a null image or a missing
        // cache leaves the slot null.
        hImages[number - 1] = image != nullptr && images != nullptr ? images->AddBitMapToCache(image) : nullptr;
        char name[OBJECT_PATH_SIZE] = {};
        SetImageName(number, button->GetImageName(number, name, sizeof name));
    }
}

void OvexButton::AbsorbAttributes(OvexObject* source, int flag)
{
    if (source == nullptr || source == this)
        return;
    // Images and names are taken before the control's own attributes.
    TakeImagesAndNames(source);
    OvexControl::AbsorbAttributes(source, flag);
}

OvexObject* OvexButton::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexButton(this, parent, after, pGetSessionMgr());
}

// Images and names -----------------------------------------------------------------------------------------

HBITMAP OvexButton::hGetImage(int number) const
{
    // Numbers outside 1..BUTTON_IMAGE_COUNT give null.
    return number >= 1 && number <= BUTTON_IMAGE_COUNT ? hImages[number - 1] : nullptr;
}

char* OvexButton::GetImageName(int number, char* out, std::size_t capacity)
{
    // Returns `out` in every case, so the result can go straight into SetImageName, as in
    // TakeImagesAndNames and BuildImageList; it is empty when there is no name or no string cache.
    if (out == nullptr || capacity == 0)
        return out;
    out[0] = '\0';
    if (number < 1 || number > BUTTON_IMAGE_COUNT || nImageNames[number - 1] == 0)
        return out;
    if (OvexStringCache* strings = StringCache(this))
        strings->GetString(nImageNames[number - 1], out, capacity);
    return out;
}

void OvexButton::SetImageName(int number, const char* name)
{
    if (number < 1 || number > BUTTON_IMAGE_COUNT)
        return;
    OvexStringCache* strings = StringCache(this);
    // Index 0 means no name. A replaced name's string is removed from the cache first, and a null
    // or empty name leaves 0.
    int& index = nImageNames[number - 1];
    if (index != 0 && strings != nullptr)
        strings->RemoveStringFromCache(index);
    index = 0;
    if (name != nullptr && name[0] != '\0' && strings != nullptr)
        index = strings->AddStringToCache(name);
}

void OvexButton::ReleaseImage(int number)
{
    // Expects 1..BUTTON_IMAGE_COUNT, which it does not check; every caller loops within that
    // range.
    HBITMAP& image = hImages[number - 1];
    if (image != nullptr)
        if (OvexXImageCache* images = ImageCache(this))
            images->RemoveBitMapFromCache(image);
    image = nullptr;
}

void OvexButton::LoadImagePair(int first)
{
    OvexXImageCache* images = ImageCache(this);
    // Loads `first` and `first + 1`: first = 3 loads images 3 and 4. A number with no name is left
    // null.
    for (int number = first; number <= first + 1; ++number) {
        ReleaseImage(number);
        char name[OBJECT_PATH_SIZE] = {};
        GetImageName(number, name, sizeof name);
        if (name[0] != '\0' && images != nullptr)
            hImages[number - 1] = images->AddBitMapToCache(name);
    }
}

int OvexButton::AppendImageListEntry(char* list, std::size_t capacity, const char* name, const char* digit)
{
    if (list == nullptr || name == nullptr || name[0] == '\0' || digit == nullptr)
        return 0;
    const char* slash = std::strrchr(name, '\\');
    const std::string entry = std::string(slash != nullptr ? slash + 1 : name) + ";" + digit;
    const std::size_t used = std::strlen(list);
    // The entry is appended only when it and the terminator fit; otherwise the list is left
    // unchanged and 0 is returned.
    if (used + entry.size() + 1 > capacity)
        return 0;
    std::memcpy(list + used, entry.c_str(), entry.size() + 1);
    return 1;
}

void OvexButton::BuildImageList()
{
    char list[OBJECT_LINK_SLOT] = {};
    for (int number = 1; number <= BUTTON_IMAGE_COUNT; ++number) {
        char name[OBJECT_PATH_SIZE] = {};
        const char digit[] = {static_cast<char>('0' + number), '\0'};
        AppendImageListEntry(list, sizeof list, GetImageName(number, name, sizeof name), digit);
    }
    // The link is set only when at least one entry was written, so a button with no image names
    // keeps its current link.
    if (list[0] != '\0')
        SetObjectLink(list);
}

void OvexButton::ParseImageList()
{
    char link[OBJECT_LINK_SLOT] = {};
    GetObjectLink(link, sizeof link);
    const std::string_view text(link);
    std::size_t start = 0;
    // "up.bmp;1down.bmp;2" parses as: ';' at 6 gives name "up.bmp" for 1, start becomes 8; ';' at
    // 16 gives "down.bmp" for 2. A digit outside 1-8 skips its entry, and parsing goes on.
    while (start < text.size()) {
        const std::size_t semicolon = text.find(';', start);
        // A ';' that ends the text has no digit after it: the list ends there.
        if (semicolon == std::string_view::npos || semicolon + 1 >= text.size())
            break;
        const char digit = text[semicolon + 1];
        if (digit >= '1' && digit <= '8')
            SetImageName(digit - '0', std::string(text.substr(start, semicolon - start)).c_str());
        start = semicolon + 2;
    }
}

void OvexButton::AssignImage()
{
    OvexObject::AssignImage();
    OvexContainer* parent = pGetParentContainer();
    // Without a parent window only the base assignment happens.
    if (parent == nullptr || parent->nGetWindowType() == WINDOW_TYPE_NONE)
        return;
    char file[OBJECT_PATH_SIZE] = {};
    GetRecommendedImageFile(file, sizeof file);
    // A recommended file with ".BMP" anywhere in its name becomes images 1 and 2; names from the
    // link list, parsed next, then replace it for their numbers.
    if (ContainsNoCase(file, ".BMP")) {
        SetImageName1(file);
        SetImageName2(file);
        LoadImages12();
    }
    ParseImageList();
    auto named = [this](int number) { return nImageNames[number - 1] != 0; };
    // A pair is loaded when either of its numbers has a name; loading releases the old images
    // first, so loading a pair twice is harmless.
    if (named(1) || named(2))
        LoadImages12();
    if (named(3) || named(4))
        LoadImages34();
    if (named(5) || named(6))
        LoadImages56();
    if (named(7) || named(8))
        LoadImages78();
}

int OvexButton::StreamOut(OvexStream* stream)
{
    // The list is rebuilt into the object link before the base writes the object, so the written
    // link carries the current names.
    BuildImageList();
    return OvexObject::StreamOut(stream);
}

// Clicks ----------------------------------------------------------------------------------------------------

RECT OvexButton::RelativeImageArea()
{
    OvexContainer* parent = pGetParentContainer();
    return parent != nullptr ? *parent->rcGetRelativeRect(rcGetImageArea()) : *rcGetImageArea();
}

RECT OvexButton::RelativeTitleArea()
{
    OvexContainer* parent = pGetParentContainer();
    return parent != nullptr ? *parent->rcGetRelativeRect(rcGetTitleArea()) : *rcGetTitleArea();
}

bool OvexButton::IsClickInside(LPARAM lParam)
{
    // Client coordinates are shifted by the parent's scroll position, because the image and title
    // areas are compared here as stored, not made relative.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (OvexContainer* parent = pGetParentContainer()) {
        point.x += parent->nGetHscrollPos();
        point.y += parent->nGetVscrollPos();
    }
    return Inside(*rcGetImageArea(), point) || Inside(*rcGetTitleArea(), point);
}

void OvexButton::ReleaseCaptures()
{
    // The container manager's capture is released only when this button holds it; the window
    // capture is always released.
    if (OvexContainerMgr* containers = pGetOvexContainerMgr(); containers != nullptr && containers->GetCapture() == this)
        containers->ReleaseCapture();
    ReleaseCapture();
}

// Reports the click. Whoever hears it may delete this button (a command can close the whole frame), so
// nothing of it is touched once a report has gone out.
void OvexButton::ReportClick(HWND paintWindow)
{
    const unsigned int controlId = nGetControlID();
    if (OvexObject* responder = pGetResponderObject()) {
        // A responder gets the raw control id and is the only one told.
        responder->MessageProc(responder->hwndGetPaintWindow(), WM_OVEXCOMM, controlId, 0);
        return;
    }
    // PostMessage only queues the report, so the button can still be read for its responder
    // message; the parent is taken before that.
    OvexContainer* parent = pGetParentContainer();
    PostMessage(hwndGetParent(), WM_OVEXCOMM, ReportedID(controlId), 0);
    if (nGetResponderMessage() != 0 && parent != nullptr) {
        const ResponderMessage message =
            SafeResponderMessage(*this, nGetResponderMessage(), lGetResponderParam1(), lGetResponderParam2());
        parent->MessageProc(paintWindow, message.msg, message.wParam, message.lParam);
    }
}

LRESULT OvexButton::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    OvexContainer* parent = pGetParentContainer();
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        // The erase flag from BeginPaint goes to both the image and the title rendering.
        const unsigned int erase = paint.fErase ? 1 : 0;
        RenderImage(erase, dc, &paint.rcPaint);
        RenderTitle(erase, dc, &paint.rcPaint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        RequestPaint(10, 8, nullptr, nullptr);
        return 0;
    case WM_LBUTTONDOWN:
        if (IsDisabled())
            return 0;
        // Templates, and every button of a container in edit mode, get the object's default
        // handling instead of being pressed.
        if ((nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0
            || (parent != nullptr && (parent->nGetMode() & CONTAINER_MODE_EDIT) != 0))
            return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
        // Capture is taken before the default handling, so the release reaches this button even
        // off its area.
        if (OvexContainerMgr* containers = pGetOvexContainerMgr())
            containers->SetCapture(this);
        OvexObject::MessageProc(hwnd, msg, wParam, lParam);
        SetStateFlagOn(OBJECT_STATE_PRESSED);
        RequestPaint(10, 8, nullptr, nullptr);
        return 0;
    case WM_LBUTTONUP: {
        if (IsDisabled())
            return 0;
        // The pressed state is cleared first on every enabled release, inside or not.
        SetStateFlagOff(OBJECT_STATE_PRESSED);
        HWND paintWindow = hwndGetPaintWindow();
        if (IsClickInside(lParam)) {
            ReleaseCaptures();
            RequestPaint(10, 8, nullptr, nullptr);
            // The repaint is flushed now, because the report that follows may delete the button.
            if (IsWindow(paintWindow))
                UpdateWindow(paintWindow);
            ReportClick(paintWindow);
            return 0;
        }
        OvexContainerMgr* containers = pGetOvexContainerMgr();
        // A release outside while this button holds the capture cancels the click: no report goes
        // out.
        if (containers != nullptr && containers->GetCapture() == this) {
            ReleaseCaptures();
            RequestPaint(10, 8, nullptr, nullptr);
            if (IsWindow(paintWindow))
                UpdateWindow(paintWindow);
            return 0;
        }
        return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
    }
    default:
        return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
    }
}

// Drops ----------------------------------------------------------------------------------------------------

int OvexButton::WillIAcceptTheDraggedObjects()
{
    if (IsDisabled() || OvexObject::WillIAcceptTheDraggedObjects() == 0)
        return 0;
    // Without BUTTON_STYLE_DELETES_DROPS, anything the base accepts is accepted; with it, only
    // drags that can be deleted.
    if ((nGetStyle() & BUTTON_STYLE_DELETES_DROPS) == 0)
        return 1;
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    if (dragDrop == nullptr)
        return 0;
    OvexContainer* source = dragDrop->pGetSourceContainer();
    OvexObject* dragged = dragDrop->pGetDraggedObject();
    if (source != nullptr && dragged != nullptr && (dragged->nGetState() & OBJECT_STATE_SELECTED) != 0) {
        int selected = 0;
        for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            selected += (child->nGetState() & OBJECT_STATE_SELECTED) != 0;
        // Example: three selected children in the source, one of them dragged, lets the source
        // container's deletability decide instead of the dragged object's.
        if (selected > 1)
            return source->AmIDeleteable();
    }
    return dragged != nullptr ? dragged->AmIDeleteable() : 0;
}

int OvexButton::Drop(OvexObject*, unsigned long, POINT*, unsigned long*)
{
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    if (dragDrop == nullptr || !dragDrop->IsDragging() || WillIAcceptTheDraggedObjects() == 0)
        return 0;
    unsigned int id = nGetControlID();
    // Unlike ReportedID, any id above BUTTON_ID_RAISED_FROM is raised, with no upper bound.
    if (id > BUTTON_ID_RAISED_FROM)
        id += BUTTON_ID_OFFSET;
    // Posts the raised id plus 1 with the source container as lParam; the drop returns 0 in every
    // case.
    PostMessage(hwndGetParent(), WM_OVEXCOMM, id + 1, reinterpret_cast<LPARAM>(dragDrop->pGetSourceContainer()));
    return 0;
}

// Null when the object is not of that type; TakeImagesAndNames relies on this to ignore sources
// that are not buttons.
OvexButton* ButtonFromObject(OvexObject* object) { return dynamic_cast<OvexButton*>(object); }

OvexRadioButton* RadioButtonFromObject(OvexObject* object) { return dynamic_cast<OvexRadioButton*>(object); }
