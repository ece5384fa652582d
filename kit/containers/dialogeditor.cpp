// The object properties dialog: its template, what it shows and how OK writes it back.

#include "kit/containers/dialogeditor.h"

#include "kit/containers/ovexbutton.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/containers/ovextoolbar.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstringcache.h"
#include "platform/win32/controls.h"
#include "platform/win32/windows.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Control ids of the dialog.
enum : int {
    // The values 1 and 2 are the standard IDOK and IDCANCEL, so Enter on the default button and
    // Escape both arrive as these two commands.
    kOK = 1,
    kCancel = 2,
    kTitleText = 1000,
    kTitleLeft = 1001, kTitleRight = 1002, kTitleTop = 1003, kTitleBottom = 1004,
    kImageLeft = 1005, kImageRight = 1006, kImageTop = 1007, kImageBottom = 1008,
    kTitleWidth = 1009, kControlId = 1010, kTitleId = 1011, kMessage = 1012, kParam1 = 1013,
    kImage1 = 1014, kParam2 = 1015, kLoadString = 1016, kImageFile = 1017, kGroupId = 1018, kImage2 = 1019,
    kTitleHeight = 1020, kImageWidth = 1021, kClassName = 1022, kImageHeight = 1024, kClassId = 1026,
    kStyle = 1027, kParams = 1028, kOvexMsg = 1029, kFile = 1030, kSearchType1 = 1033, kViewType = 1034,
    kShowText = 1035, kShowIcons = 1036, kFont = 1037, kSearchSpec1 = 1038, kBackground = 1039,
    kTabOrder = 1040, kResId = 1041, kSearchType2 = 1042, kState = 1043, kWinType = 1044, kObjectOp = 1045,
    kSortType = 1046, kRespondId = 1047, kPosMethod = 1048, kNeverWrite = 1049, kMultSel = 1050,
    kBorderStyle = 1051, kFieldSpec = 1052, kImage3 = 1053, kImage4 = 1054, kImage5 = 1055, kImage6 = 1056,
    kImage7 = 1057, kImage8 = 1058, kMarginLeft = 1059, kGeomHint = 1060, kMarginTop = 1061,
    kMarginRight = 1062, kMarginBottom = 1063, kContainerGroup = 1100,
};

// A kit message is shown counted from this base, with "ovex msg" checked.
constexpr unsigned int kOvexMessageBase = 1124;
// Field limits (characters).
constexpr int kTitleLimit = 999;
// These counts go to EM_LIMITTEXT; Text reads with a buffer one larger to hold the terminator.
constexpr int kPathLimit = 144;
constexpr int kImageNameLimit = 127;
constexpr int kParamsLimit = 1023;
constexpr int kNumberLimit = 199;
// Shown in fields that do not apply to the object; WriteFields skips an image pair when either
// field reads this text, case-blind.
constexpr const char* kNotApplicable = "N/A";

// One label and its edit field; numeric fields keep the default limit.
struct Label {
    const char* text;
    int id;
    int limit = kNumberLimit;
};

// The fields in the order they are laid out, four columns of label and field.
const std::vector<Label>& Fields()
{
    // MakeTemplate lays these out in this order, skipping class and title, which sit on the top
    // row. LimitFields walks this list and ContainerFields.
    static const std::vector<Label> fields{
        {"&class", kClassId}, {"&title", kTitleId}, {"control &id", kControlId}, {"&tab order", kTabOrder},
        {"&group id", kGroupId}, {"&field spec", kFieldSpec}, {"&respond id", kRespondId}, {"&res id", kResId},
        {"&pos method", kPosMethod}, {"&Geom hint", kGeomHint}, {"message", kMessage}, {"lparam1", kParam1},
        {"lparam2", kParam2}, {"title w", kTitleWidth}, {"title h", kTitleHeight}, {"image w", kImageWidth},
        {"image h", kImageHeight}, {"title l", kTitleLeft}, {"title t", kTitleTop}, {"title r", kTitleRight},
        {"title b", kTitleBottom}, {"image l", kImageLeft}, {"image t", kImageTop}, {"image r", kImageRight},
        {"image b", kImageBottom}, {"style", kStyle}, {"state", kState}, {"object op", kObjectOp},
        {"&bitmaps r", kImage1, kImageNameLimit}, {"p", kImage2, kImageNameLimit},
        {"c", kImage3, kImageNameLimit}, {"c p", kImage4, kImageNameLimit}, {"g", kImage5, kImageNameLimit},
        {"g p", kImage6, kImageNameLimit}, {"m", kImage7, kImageNameLimit}, {"m p", kImage8, kImageNameLimit},
    };
    return fields;
}

const std::vector<Label>& ContainerFields()
{
    // Laid out in five columns inside the container group box.
    static const std::vector<Label> fields{
        {"neverwrite", kNeverWrite}, {"font", kFont}, {"view type", kViewType}, {"background", kBackground},
        {"show icons", kShowIcons}, {"show text", kShowText}, {"sort type", kSortType},
        {"border style", kBorderStyle}, {"mult. sel", kMultSel}, {"searchspec1", kSearchSpec1, kPathLimit},
        {"search type1", kSearchType1}, {"type2", kSearchType2}, {"win type", kWinType},
        {"left", kMarginLeft}, {"top", kMarginTop}, {"right", kMarginRight}, {"bot.", kMarginBottom},
    };
    return fields;
}

// Builds the template in memory, in dialog units, for a dialog of 354 x 226.
win32::DialogTemplate MakeTemplate()
{
    win32::DialogTemplate dialog;
    dialog.caption = "Object Properties ***OVEX SOFTWARE INTERNAL USE ONLY***";
    dialog.fontName = "MS Sans Serif";
    dialog.pointSize = 8;
    dialog.cx = 354;
    dialog.cy = 226;
    dialog.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // Every item is made visible and gets extended style 0.
    auto add = [&](const char* cls, const char* text, int id, DWORD style, int x, int y, int cx, int cy) {
        dialog.items.push_back(win32::DialogItemTemplate{cls, text, id, style | WS_VISIBLE, 0, x, y, cx, cy});
    };
    // The label is right-aligned with id -1 and sits 2 units lower than the 11-unit-high edit,
    // which starts 2 units right of it.
    auto field = [&](const Label& label, int x, int y, int labelWidth, int fieldWidth) {
        add("Static", label.text, -1, SS_RIGHT, x, y + 2, labelWidth, 8);
        add("Edit", "", label.id, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, x + labelWidth + 2, y, fieldWidth, 11);
    };
    // Texts along the top.
    field({"&title", kTitleId}, 4, 4, 30, 24);
    add("Button", "-->", kLoadString, WS_TABSTOP | BS_PUSHBUTTON, 62, 4, 16, 11);
    add("Edit", "", kTitleText, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 80, 4, 150, 11);
    field({"&class", kClassId}, 232, 4, 22, 24);
    // Read-only and without WS_TABSTOP, so the name from ClassName can be seen but not edited or
    // tabbed to.
    add("Edit", "", kClassName, WS_BORDER | ES_READONLY, 282, 4, 68, 11);
    field({"&file", kFile}, 4, 17, 30, 130);
    field({"&image file", kImageFile}, 168, 17, 40, 140);
    field({"&params", kParams}, 4, 30, 30, 312);
    // Numbers and image names in four columns; "ovex msg" in the free cell after the image names.
    constexpr int kRow = 12, kGridTop = 44;
    int index = 0;
    for (const Label& label : Fields()) {
        if (label.id == kClassId || label.id == kTitleId)
            continue;
        // Each cell is 88 units wide: a 40-unit label, a 2-unit gap and a 44-unit field. Index 5,
        // for example, lands in column 1, row 1, at x 92, y 56.
        field(label, 4 + (index % 4) * 88, kGridTop + (index / 4) * kRow, 40, 44);
        ++index;
    }
    // The 36 entries minus class and title leave index at 34: column 2, row 8, so the check box
    // sits at x 222, y 140. The 42 lines it up with the field column.
    add("Button", "ovex msg", kOvexMsg, WS_TABSTOP | BS_AUTOCHECKBOX, 4 + (index % 4) * 88 + 42,
        kGridTop + (index / 4) * kRow, 44, 10);
    // The container's values in their group box, OK and Cancel beside its last row.
    const int top = kGridTop + ((index + 3) / 4) * kRow + 2;
    // The box reaches to one unit above the dialog's bottom edge at 226, so here it is 71 units
    // high.
    add("Button", "Container values:", kContainerGroup, BS_GROUPBOX, 2, top, 350, 226 - top - 1);
    index = 0;
    for (const Label& label : ContainerFields()) {
        // Each column is 70 units: a 34-unit label, a 2-unit gap and a 32-unit field.
        field(label, 4 + (index % 5) * 70, top + 10 + (index / 5) * kRow, 34, 32);
        ++index;
    }
    // With 17 fields the last row is row 3, at y 200. It holds only indices 15 and 16, in columns
    // 0 and 1, which leaves the right side free for OK and Cancel.
    const int lastRow = top + 10 + ((index - 1) / 5) * kRow;
    add("Button", "OK", kOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 246, lastRow, 48, 11);
    add("Button", "Cancel", kCancel, WS_TABSTOP | BS_PUSHBUTTON, 298, lastRow, 48, 11);
    return dialog;
}

// The dialog's object: set on opening, followed through a replacement by a container.
OvexWeak<OvexObject> g_object;
// Set on WM_INITDIALOG and cleared on WM_DESTROY; IsPropertiesDialogOpen reports it.
bool g_open = false;

// Reads a signed decimal number: leading blanks, an optional sign, digits up to the first other character.
// No digits read as 0; a number that does not fit in 64 bits is no number.
std::optional<long long> ParseNumber(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        const int digit = *text - '0';
        // value * 10 + digit fits in LLONG_MAX exactly when value <= (LLONG_MAX - digit) / 10 in
        // integer division, so the check comes before the multiply.
        if (value > (LLONG_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // value never exceeds LLONG_MAX, so its negation always fits; "12x" reads as 12 and "-7" as
    // -7.
    return negative ? -value : value;
}

std::string Text(HWND dialog, int id, int limit)
{
    // limit + 1 places hold limit characters and the terminator. GetDlgItemText answers the count
    // copied without the terminator, and resize trims to it.
    std::string text(static_cast<std::size_t>(limit) + 1, '\0');
    const UINT length = GetDlgItemText(dialog, id, text.data(), limit + 1);
    text.resize(length);
    return text;
}

// The number of field `id` when it lies within [low, high]; nothing otherwise.
std::optional<long long> Number(HWND dialog, int id, long long low, long long high)
{
    // Every numeric field is read through kNumberLimit, whatever its own limit. Out-of-range and
    // overflowing input both come back empty.
    const std::optional<long long> value = ParseNumber(Text(dialog, id, kNumberLimit).c_str());
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

std::optional<int> Int(HWND dialog, int id)
{
    // The ranges are checked in long long before narrowing, so the casts below never wrap.
    const auto value = Number(dialog, id, INT_MIN, INT_MAX);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<unsigned int> Unsigned(HWND dialog, int id)
{
    // A negative entry such as "-1" is rejected here instead of wrapping to a large unsigned
    // value.
    const auto value = Number(dialog, id, 0, UINT_MAX);
    return value ? std::optional<unsigned int>(static_cast<unsigned int>(*value)) : std::nullopt;
}

std::optional<int> Byte(HWND dialog, int id, bool isSigned)
{
    // Signed fields take -128..127 and unsigned ones 0..255; "200" is therefore refused for a
    // signed field.
    const auto value = isSigned ? Number(dialog, id, SCHAR_MIN, SCHAR_MAX) : Number(dialog, id, 0, UCHAR_MAX);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<long> Long(HWND dialog, int id)
{
    const auto value = Number(dialog, id, LONG_MIN, LONG_MAX);
    return value ? std::optional<long>(static_cast<long>(*value)) : std::nullopt;
}

// The setter runs only for a value in range, so a field holding an out-of-range number leaves the
// object's current value. Text with no digits reads as 0 and is stored.
template <typename T, typename Set>
void Store(const std::optional<T>& value, Set set)
{
    if (value)
        set(*value);
}

void SetNumber(HWND dialog, int id, long long value)
{
    SetDlgItemText(dialog, id, std::to_string(value).c_str());
}

// The four button class ids share one name; any id not listed reads "Object Without Class".
const char* ClassName(int classId)
{
    switch (classId) {
    case 0:
        return "Standard Object";
    case CID_BUTTON:
    case CID_RADIOBUTTON:
    case CID_CHECKBOX:
    case CID_PUSHBUTTON:
        return "Ovex Button";
    case CID_CONTAINER:
        return "Ovex Container";
    case CID_FILECONTAINER:
        return "File Container";
    case CID_EDITFIELD:
        return "Ovex Edit Field";
    default:
        return "Object Without Class";
    }
}

// EM_LIMITTEXT caps what the user can type into each field. The text fields get their own limits
// after the two lists.
void LimitFields(HWND dialog)
{
    for (const auto* list : {&Fields(), &ContainerFields()})
        for (const Label& label : *list)
            SendDlgItemMessage(dialog, label.id, EM_LIMITTEXT, static_cast<WPARAM>(label.limit), 0);
    SendDlgItemMessage(dialog, kTitleText, EM_LIMITTEXT, kTitleLimit, 0);
    SendDlgItemMessage(dialog, kFile, EM_LIMITTEXT, kPathLimit, 0);
    SendDlgItemMessage(dialog, kImageFile, EM_LIMITTEXT, kPathLimit, 0);
    SendDlgItemMessage(dialog, kParams, EM_LIMITTEXT, kParamsLimit, 0);
}

void FillFields(HWND dialog, OvexObject& object)
{
    LimitFields(dialog);
    // One buffer is reused for the title, file, params, image file and each image name, each
    // written to its field before the next read.
    char text[OBJECT_TITLE_SIZE] = {};
    SetNumber(dialog, kClassId, object.nGetClassID());
    SetDlgItemText(dialog, kClassName, ClassName(object.nGetClassID()));
    SetNumber(dialog, kTitleId, object.nGetTitleMRIIndex());
    SetDlgItemText(dialog, kTitleText, object.GetTitle(text, sizeof text));
    SetDlgItemText(dialog, kFile, object.GetFile(text, sizeof text));
    SetDlgItemText(dialog, kParams, object.GetParams(text, sizeof text));
    SetDlgItemText(dialog, kImageFile, object.GetImageFile(text, sizeof text));

    // Image names are numbered 1 to 8, hence the n - 1 index into the ids.
    const int imageIds[BUTTON_IMAGE_COUNT] = {kImage1, kImage2, kImage3, kImage4, kImage5, kImage6, kImage7, kImage8};
    // An object that is not a button shows N/A in all eight image fields.
    OvexButton* button = ButtonFromObject(&object);
    for (int n = 1; n <= BUTTON_IMAGE_COUNT; ++n)
        SetDlgItemText(dialog, imageIds[n - 1], button != nullptr ? button->GetImageName(n, text, sizeof text)
                                                                  : kNotApplicable);

    SetNumber(dialog, kControlId, object.nGetControlID());
    SetNumber(dialog, kTabOrder, object.nGetGroupOrder());
    SetNumber(dialog, kGroupId, object.nGetGroupID());
    SetNumber(dialog, kFieldSpec, object.cGetFieldSpecifier());
    SetNumber(dialog, kRespondId, object.nGetResponderControlID());
    SetNumber(dialog, kResId, object.nGetResourceID());
    SetNumber(dialog, kPosMethod, object.nGetPositionMethod());
    SetNumber(dialog, kGeomHint, object.cGetGeometryHint());
    // Messages above the base are shown relative to it, with "ovex msg" checked. For example, 1130
    // shows 6, checked, while 1124 and lower show unchanged and unchecked. WriteFields adds the
    // base back when the box is checked.
    const unsigned int message = object.nGetResponderMessage();
    const bool ovexMessage = message >= kOvexMessageBase + 1;
    SetNumber(dialog, kMessage, ovexMessage ? message - kOvexMessageBase : message);
    CheckDlgButton(dialog, kOvexMsg, ovexMessage ? BST_CHECKED : BST_UNCHECKED);
    SetNumber(dialog, kParam1, object.lGetResponderParam1());
    SetNumber(dialog, kParam2, object.lGetResponderParam2());
    // Desired areas are shown only as width and height; the actual areas further down are shown as
    // four edges.
    const RECT desiredTitle = *object.rcGetDesiredTitleArea();
    const RECT desiredImage = *object.rcGetDesiredImageArea();
    SetNumber(dialog, kTitleWidth, desiredTitle.right - desiredTitle.left);
    SetNumber(dialog, kTitleHeight, desiredTitle.bottom - desiredTitle.top);
    SetNumber(dialog, kImageWidth, desiredImage.right - desiredImage.left);
    SetNumber(dialog, kImageHeight, desiredImage.bottom - desiredImage.top);
    const RECT title = *object.rcGetTitleArea();
    const RECT image = *object.rcGetImageArea();
    SetNumber(dialog, kTitleLeft, title.left);
    SetNumber(dialog, kTitleTop, title.top);
    SetNumber(dialog, kTitleRight, title.right);
    SetNumber(dialog, kTitleBottom, title.bottom);
    SetNumber(dialog, kImageLeft, image.left);
    SetNumber(dialog, kImageTop, image.top);
    SetNumber(dialog, kImageRight, image.right);
    SetNumber(dialog, kImageBottom, image.bottom);
    SetNumber(dialog, kStyle, object.nGetStyle());
    SetNumber(dialog, kState, object.nGetState());
    SetNumber(dialog, kObjectOp, object.nGetRestrictedOp());

    // For an object that is not a container, the container fields listed here show N/A and filling
    // stops.
    OvexContainer* container = ContainerFromObject(&object);
    if (container == nullptr) {
        for (int id : {kSearchType1, kSearchType2, kFont, kViewType, kWinType, kSortType, kShowText, kShowIcons,
                       kMarginLeft, kMarginTop, kMarginRight, kMarginBottom, kBackground, kBorderStyle})
            SetDlgItemText(dialog, id, kNotApplicable);
        return;
    }
    SetNumber(dialog, kNeverWrite, container->bGetNeverWriteToDisk());
    SetNumber(dialog, kFont, container->nGetFont());
    SetNumber(dialog, kViewType, container->nGetViewType());
    SetNumber(dialog, kBackground, container->nGetBackgroundType());
    SetNumber(dialog, kShowIcons, container->nGetShowIcons());
    SetNumber(dialog, kShowText, container->nGetShowText());
    SetNumber(dialog, kSortType, container->nGetSortType());
    SetNumber(dialog, kBorderStyle, container->nGetBorderStyle());
    SetNumber(dialog, kMultSel, container->bGetMultipleSelection());
    char spec[OBJECT_PATH_SIZE] = {};
    // With a buffer the call copies search spec 0. The same call with no buffer answers the number
    // shown as search type, for spec 0 and spec 1.
    container->GetSearchSpec(0, spec, sizeof spec);
    SetDlgItemText(dialog, kSearchSpec1, spec);
    SetNumber(dialog, kSearchType1, container->GetSearchSpec(0, nullptr, 0));
    SetNumber(dialog, kSearchType2, container->GetSearchSpec(1, nullptr, 0));
    SetNumber(dialog, kWinType, container->nGetWindowType());
    SetNumber(dialog, kMarginLeft, container->nGetLeftMargin());
    SetNumber(dialog, kMarginTop, container->nGetTopMargin());
    SetNumber(dialog, kMarginRight, container->nGetRightMargin());
    SetNumber(dialog, kMarginBottom, container->nGetBottomMargin());
}

// A nonzero title id names a string loaded by id, and 0 means the literal text in the title field.
// The same nonzero id changes nothing. With id 0, the cached string is replaced and ChangeTitle
// runs only when the text differs. A different id drops the old cache entry and adds a new one, by
// id or by text.
void WriteTitle(HWND dialog, OvexObject& object)
{
    OvexResourceMgr* resources = object.pGetOvexResourceMgr();
    OvexStringCache* strings = resources != nullptr ? resources->pGetStringCache() : nullptr;
    const std::optional<int> id = Int(dialog, kTitleId);
    const std::string text = Text(dialog, kTitleText, kTitleLimit);
    // A title id outside int range, or an object without a string cache, leaves the title
    // untouched.
    if (!id || strings == nullptr)
        return;
    if (*id == object.nGetTitleMRIIndex()) {
        if (*id != 0)
            return;
        char current[OBJECT_TITLE_SIZE] = {};
        strings->GetString(object.nGetTitleStrIndex(), current, sizeof current);
        if (text == current)
            return;
        strings->RemoveStringFromCache(object.nGetTitleStrIndex());
        object.nSetTitleStrIndex(strings->AddStringToCache(text.c_str()));
        object.ChangeTitle(text.c_str());
        return;
    }
    strings->RemoveStringFromCache(object.nGetTitleStrIndex());
    object.nSetTitleMRIIndex(*id);
    object.nSetTitleStrIndex(*id != 0 ? strings->AddStringToCache(*id) : strings->AddStringToCache(text.c_str()));
}

// Reads the four edges of `area` from the dialog; true when any of them changed.
bool WriteEdges(HWND dialog, RECT& area, int left, int right, int top, int bottom)
{
    bool edited = false;
    // Holding references to the rectangle's edges lets one loop write each edited value straight
    // back into area. An out-of-range field leaves its edge as it was.
    const struct {
        int id;
        LONG& edge;
    } edges[] = {{left, area.left}, {right, area.right}, {top, area.top}, {bottom, area.bottom}};
    for (const auto& e : edges) {
        if (const auto value = Int(dialog, e.id); value && *value != e.edge) {
            e.edge = *value;
            edited = true;
        }
    }
    return edited;
}

// Reads a desired size; true when it differs from the desired area's, whose right and bottom then follow.
bool WriteDesiredSize(HWND dialog, RECT& desired, int widthId, int heightId)
{
    const auto width = Int(dialog, widthId);
    const auto height = Int(dialog, heightId);
    // An out-of-range field keeps the current size. For example, with desired {10, 10, 50, 30} and
    // width 60, right becomes 70, bottom stays 30, and the answer is true.
    const int w = width.value_or(desired.right - desired.left);
    const int h = height.value_or(desired.bottom - desired.top);
    if (w == desired.right - desired.left && h == desired.bottom - desired.top)
        return false;
    desired.right = desired.left + w;
    desired.bottom = desired.top + h;
    return true;
}

// The area takes the desired size at its top-left corner, or becomes empty for a desired size of 0 x 0.
// True when it has a size.
bool ApplyDesiredSize(RECT& area, const RECT& desired)
{
    // For example, area {5, 5, 45, 25} with a desired 30 x 0 becomes {5, 5, 35, 5} and answers
    // true; only 0 x 0 empties the area.
    const int w = desired.right - desired.left, h = desired.bottom - desired.top;
    if (w == 0 && h == 0) {
        area = RECT{};
        return false;
    }
    area.right = area.left + w;
    area.bottom = area.top + h;
    return true;
}

void MoveWindowTo(HWND hwnd, const RECT& area)
{
    // IsWindow skips a handle whose window is gone; SWP_NOZORDER keeps the stacking order while
    // moving and sizing.
    if (hwnd != nullptr && IsWindow(hwnd))
        SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER);
}

// Replaces the object by a plain container in the same parent; answers the container, or null when it
// could not be made (the object then stays).
OvexContainer* ReplaceByContainer(OvexObject& object)
{
    OvexContainer* parent = object.pGetParentContainer();
    // The new container gets the object's parent and session; nothing is changed when it cannot be
    // allocated.
    auto* container = new (std::nothrow) OvexContainer(CID_CONTAINER, parent, nullptr, object.pGetSessionMgr());
    if (container == nullptr)
        return nullptr;
    container->rcSetImageArea(object.rcGetImageArea());
    OvexContainer* old = ContainerFromObject(&object);
    // The search flags carry over only when the object is already some kind of container;
    // otherwise both are 0.
    const int flag1 = old != nullptr ? old->GetSearchSpec(0, nullptr, 0) : 0;
    const int flag2 = old != nullptr ? old->GetSearchSpec(1, nullptr, 0) : 0;
    container->SetSearchSpecs("", flag1, "", flag2, nullptr, 0, nullptr, 0, nullptr, 0);
    char text[OBJECT_TITLE_SIZE] = {};
    object.GetFile(text, sizeof text);
    container->SetFile(text);
    container->SetTitle(object.GetTitle(text, sizeof text));
    container->nSetTitleMRIIndex(object.nGetTitleMRIIndex());
    container->nSetControlID(object.nGetControlID());
    // The file is read again because GetTitle has overwritten the buffer.
    object.GetFile(text, sizeof text);
    if (text[0] != '\0')
        container->LoadHeader(text);
    container->nSetWindowType(WINDOW_TYPE_CHILD);
    container->Fill(nullptr);
    // The arrange argument is 1 only when a first search spec exists and its search type is
    // positive.
    container->ArrangeChildren(container->nGetTotalSearchSpecs() > 0 && container->GetSearchSpec(0, nullptr, 0) > 0 ? 1 : 0,
                               0, 0, 0);
    // The window is made under the object's own parent window, so it takes the object's place on
    // screen.
    container->CreateObjectWindow(object.hwndGetParent(), 0, nullptr);
    container->InitializeContainer();
    container->Show(SW_SHOW, 1);
    // The object is deleted only after every value has been read from it. The caller must use the
    // returned container from here on.
    delete &object;
    return container;
}

void WriteContainer(HWND dialog, OvexContainer& container, int& newIcons, int& newText)
{
    char spec[OBJECT_PATH_SIZE] = {};
    GetDlgItemText(dialog, kSearchSpec1, spec, sizeof spec);
    // A search type out of signed-byte range keeps the current flag; the second search spec's text
    // is always set to "".
    const int flag1 = Byte(dialog, kSearchType1, true).value_or(container.GetSearchSpec(0, nullptr, 0));
    const int flag2 = Byte(dialog, kSearchType2, true).value_or(container.GetSearchSpec(1, nullptr, 0));
    container.SetSearchSpecs(spec, flag1, "", flag2, nullptr, 0, nullptr, 0, nullptr, 0);
    Store(Byte(dialog, kViewType, true), [&](int v) { container.nSetViewType(v); });
    Store(Byte(dialog, kWinType, true), [&](int v) { container.nSetWindowType(v); });
    Store(Byte(dialog, kSortType, true), [&](int v) { container.nSetSortType(v); });
    Store(Byte(dialog, kBackground, true), [&](int v) { container.nSetBackgroundType(v); });
    Store(Byte(dialog, kBorderStyle, true), [&](int v) { container.nSetBorderStyle(v); });
    const auto text = Byte(dialog, kShowText, true);
    const auto icons = Byte(dialog, kShowIcons, true);
    // The tool-bar branch only reports new values, -1 for unchanged. WriteFields applies them
    // after all other fields have been written.
    if (ToolBarFromObject(&container) != nullptr) {
        // A tool bar changes its style through SetToolBarStyle, which also sizes it.
        newText = text && *text != container.nGetShowText() ? *text : -1;
        newIcons = icons && *icons != container.nGetShowIcons() ? *icons : -1;
    } else {
        Store(text, [&](int v) { container.nSetShowText(v); });
        Store(icons, [&](int v) { container.nSetShowIcons(v); });
    }
    Store(Int(dialog, kMarginLeft), [&](int v) { container.nSetLeftMargin(v); });
    Store(Int(dialog, kMarginTop), [&](int v) { container.nSetTopMargin(v); });
    // Right and bottom margins take a signed byte and are stored as char; left and top take any
    // int.
    Store(Byte(dialog, kMarginRight, true), [&](int v) { container.nSetRightMargin(static_cast<char>(v)); });
    Store(Byte(dialog, kMarginBottom, true), [&](int v) { container.nSetBottomMargin(static_cast<char>(v)); });
    Store(Byte(dialog, kMultSel, true), [&](int v) { container.bSetMultipleSelection(v); });
    Store(Byte(dialog, kNeverWrite, true), [&](int v) { container.bSetNeverWriteToDisk(v); });
    Store(Byte(dialog, kFont, true), [&](int v) { container.nSetFont(v); });
    // The parent's responders are connected again unless its background type is 4.
    if (OvexContainer* parent = container.pGetParentContainer(); parent != nullptr && parent->nGetBackgroundType() != 4)
        parent->ConnectResponderObjects();
}

void WriteFields(HWND dialog)
{
    OvexObject* object = g_object.Get();
    // A load that pumped messages in the dialog's loop may have deleted the object: nothing is written.
    if (object == nullptr)
        return;
    // The steps follow a fixed order. Areas are written before desired sizes, and the class id
    // before container values. Drawing comes last, so each step sees the values written before it.
    WriteTitle(dialog, *object);
    const std::string file = Text(dialog, kFile, kPathLimit);
    object->SetFile(file.c_str());
    object->ChangeFile(file.c_str());

    // Edited edges are stored first; a later step may still replace right and bottom from the
    // desired size.
    RECT title = *object->rcGetTitleArea();
    const bool titleEdited = WriteEdges(dialog, title, kTitleLeft, kTitleRight, kTitleTop, kTitleBottom);
    object->rcSetTitleArea(&title);
    RECT image = *object->rcGetImageArea();
    const bool imageEdited = WriteEdges(dialog, image, kImageLeft, kImageRight, kImageTop, kImageBottom);
    object->rcSetImageArea(&image);
    // Only a container's window is moved at this point. The desired-size step may move it again.
    if (imageEdited && ContainerFromObject(object) != nullptr)
        MoveWindowTo(object->hwndGetObject(), image);

    Store(Unsigned(dialog, kControlId), [&](unsigned v) { object->nSetControlID(v); });
    Store(Unsigned(dialog, kRespondId), [&](unsigned v) { object->nSetResponderControlID(v); });
    Store(Unsigned(dialog, kResId), [&](unsigned v) { object->nSetResourceID(v); });
    Store(Int(dialog, kStyle), [&](int v) { object->nSetStyle(v); });
    Store(Int(dialog, kObjectOp), [&](int v) { object->nSetRestrictedOp(v); });
    Store(Int(dialog, kState), [&](int v) { object->nSetState(v); });
    Store(Byte(dialog, kPosMethod, true), [&](int v) { object->nSetPositionMethod(v); });

    const bool ovexMessage = IsDlgButtonChecked(dialog, kOvexMsg) == BST_CHECKED;
    // The range stops at UINT_MAX - base so adding the base cannot overflow. For example, 6 with
    // the box checked becomes 1130. An out-of-range message, or a param outside long range, keeps
    // the current value.
    const auto message = Number(dialog, kMessage, 0, UINT_MAX - kOvexMessageBase);
    object->SetResponderMethodParams(
        message ? static_cast<unsigned int>(*message) + (ovexMessage ? kOvexMessageBase : 0) : object->nGetResponderMessage(),
        Long(dialog, kParam1).value_or(object->lGetResponderParam1()),
        Long(dialog, kParam2).value_or(object->lGetResponderParam2()));
    object->SetImageFile(Text(dialog, kImageFile, kPathLimit).c_str());

    RECT desiredTitle = *object->rcGetDesiredTitleArea();
    const bool titleSized = WriteDesiredSize(dialog, desiredTitle, kTitleWidth, kTitleHeight);
    object->rcSetDesiredTitleArea(&desiredTitle);
    RECT desiredImage = *object->rcGetDesiredImageArea();
    const bool imageSized = WriteDesiredSize(dialog, desiredImage, kImageWidth, kImageHeight);
    object->rcSetDesiredImageArea(&desiredImage);
    // An edited edge also re-applies the desired size at the new top-left. For example, image {0,
    // 0, 32, 32} with desired 32 x 32 and left edited to 10 ends as {10, 0, 42, 32}.
    if (titleSized || titleEdited) {
        title = *object->rcGetTitleArea();
        ApplyDesiredSize(title, desiredTitle);
        object->rcSetTitleArea(&title);
    }
    if (imageSized || imageEdited) {
        image = *object->rcGetImageArea();
        // A desired size of 0 x 0 empties the image area and leaves the window where it is.
        if (ApplyDesiredSize(image, desiredImage)) {
            object->rcSetImageArea(&image);
            MoveWindowTo(object->hwndGetObject(), image);
        } else {
            object->rcSetImageArea(&image);
        }
    }
    object->SetParams(Text(dialog, kParams, kParamsLimit).c_str());

    // Button fields go only to real buttons, whatever class id the object carries.
    if (OvexButton* button = ButtonFromObject(object)) {
        const int pairs[4][2] = {{kImage1, kImage2}, {kImage3, kImage4}, {kImage5, kImage6}, {kImage7, kImage8}};
        // The pairs fill image names 1 and 2, 3 and 4, 5 and 6, and 7 and 8. number is 1, 3, 5 or
        // 7, and selects the matching load call.
        for (int pair = 0; pair < 4; ++pair) {
            const std::string first = Text(dialog, pairs[pair][0], kNumberLimit);
            const std::string second = Text(dialog, pairs[pair][1], kImageNameLimit);
            if (kittext::EqualsNoCase(first, kNotApplicable) || kittext::EqualsNoCase(second, kNotApplicable))
                continue;
            const int number = pair * 2 + 1;
            button->SetImageName(number, first.c_str());
            button->SetImageName(number + 1, second.c_str());
            switch (number) {
            case 1: button->LoadImages12(); break;
            case 3: button->LoadImages34(); break;
            case 5: button->LoadImages56(); break;
            default: button->LoadImages78(); break;
            }
        }
        // The image list is rebuilt even when every pair was skipped.
        button->BuildImageList();
    }

    if (const auto classId = Int(dialog, kClassId)) {
        // A change to the plain container class replaces the object outright. When the container
        // cannot be made, the class id stays as it was.
        if (*classId == CID_CONTAINER && object->nGetClassID() != CID_CONTAINER) {
            if (OvexContainer* made = ReplaceByContainer(*object)) {
                // The old object is deleted by now, so both the local pointer and the dialog's
                // object must move to the new container before anything reads them.
                object = made;
                g_object = made;
            }
        } else {
            if (*classId != object->nGetClassID() && *classId == CID_PUSHBUTTON)
                object->nSetMode(2);
            object->nSetClassID(*classId);
        }
    }

    int newIcons = -1, newText = -1;
    // Looked up after the class step, so a freshly made container gets the container values too.
    OvexContainer* container = ContainerFromObject(object);
    if (container != nullptr)
        WriteContainer(dialog, *container, newIcons, newText);
    Store(Int(dialog, kGroupId), [&](int v) { object->nSetGroupID(v); });
    Store(Byte(dialog, kFieldSpec, false), [&](int v) { object->cSetFieldSpecifier(static_cast<unsigned char>(v)); });
    Store(Byte(dialog, kGeomHint, false), [&](int v) { object->cSetGeometryHint(static_cast<unsigned char>(v)); });
    Store(Int(dialog, kTabOrder), [&](int v) { object->nSetGroupOrder(v); });
    // The image is assigned after the class and container values it may depend on.
    object->AssignImage();
    if (container != nullptr) {
        OvexToolBar* toolBar = ToolBarFromObject(container);
        // For a tool bar, any value left at -1 is replaced by the bar's current one, so only
        // edited values change. Other containers are simply arranged again.
        if (toolBar != nullptr && (newIcons != -1 || newText != -1))
            toolBar->SetToolBarStyle(newIcons != -1 ? newIcons : toolBar->nGetShowIcons(),
                                     newText != -1 ? newText : toolBar->nGetShowText(), 1, 6, nullptr);
        else
            container->ArrangeChildren(1, 0, 0, 0);
    }
    object->Paint(1, nullptr, nullptr);
}

} // namespace

void RegisterPropertiesDialog(HINSTANCE module)
{
    // Registers the template built by MakeTemplate for the module under the resource id
    // IDD_OBJECT_PROPERTIES.
    win32::RegisterDialogTemplate(module, MAKEINTRESOURCE(IDD_OBJECT_PROPERTIES), MakeTemplate());
}

bool IsPropertiesDialogOpen() { return g_open; }

INT_PTR DialogEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Returning 0 from WM_INITDIALOG tells the system not to set the default keyboard focus.
    if (message == WM_INITDIALOG) {
        g_open = true;
        OvexSessionMgr* session = pGetCurrentSessionMgr();
        OvexContainerMgr* containers = session != nullptr ? session->pGetOvexContainerMgr() : nullptr;
        // Without a session or container manager the dialog's object is null. The fields then stay
        // empty and OK writes nothing.
        g_object = containers != nullptr ? containers->GetChosenObject() : nullptr;
        if (OvexObject* object = g_object.Get())
            FillFields(dialog, *object);
        return 0;
    }
    if (message == WM_DESTROY) {
        g_open = false;
        return 0;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    // OK writes every field back and ends the dialog with 1; Cancel ends it with 0 and writes
    // nothing.
    case kOK:
        WriteFields(dialog);
        EndDialog(dialog, 1);
        return 0;
    case kCancel:
        EndDialog(dialog, 0);
        return 0;
    case kLoadString: {
        // A title id outside int range loads string 0. A null answer clears the text field, and
        // answering 1 marks the command handled.
        const auto id = Int(dialog, kTitleId);
        OvexObject* object = g_object.Get();
        const char* text = Load_String(id.value_or(0), object != nullptr ? object->pGetSessionMgr() : nullptr);
        SetDlgItemText(dialog, kTitleText, text != nullptr ? text : "");
        return 1;
    }
    default:
        return 0;
    }
}
