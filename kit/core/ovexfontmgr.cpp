/*
 * Keeps one font per index in a fixed table, together with its average character width and line
 * height measured on the screen. MakeOvexFont fills a slot on first request, either from an
 * explicit face or from the preset table. AddFont places fonts made elsewhere into slots from
 * FONT_FIRST_ADDED on. The destructor deletes every stored font. Fonts for index 0 and 24 also set
 * the icon title layout metrics.
 */
#include "kit/core/ovexfontmgr.h"

#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <array>

namespace {

constexpr int kPresetPitchAndFamily = 34;  // variable pitch, Swiss
constexpr int kNormalWeight = 400;
constexpr int kBoldWeight = 700;

struct FontPreset {
    const char* face = nullptr;  // null: no preset for the index
    int height = 0;
    int weight = kNormalWeight;
    int escapement = 0;
    bool underline = false;
};

// Slots not assigned here keep a null face, so CreatePresetFont falls back to an unnamed font of
// the caller's height. Negative heights ask for character height rather than cell height.
constexpr std::array<FontPreset, FONT_CACHE_SIZE> kPresets = [] {
    std::array<FontPreset, FONT_CACHE_SIZE> table{};
    table[0] = {"System", -10};
    table[1] = {"MS Sans Serif", -8};
    constexpr int arialHeights[] = {-9, -10, -12, -26, -30};
    for (int i = 0; i < 5; ++i)
        table[2 + i] = {"Arial", arialHeights[i]};
    constexpr int timesHeights[] = {-8, -9, -10, -12, -16, -20};
    for (int i = 0; i < 6; ++i)
        table[7 + i] = {"Times New Roman", timesHeights[i]};
    // Escapement is in tenths of a degree, so 900 and 2700 turn the text by 90 and 270 degrees.
    table[20] = {"Arial", -12, kNormalWeight, 900};
    table[21] = {"Arial", -12, kNormalWeight, 2700};
    table[22] = {"Arial", -12, kBoldWeight, 900};
    table[23] = {"Arial", -12, kBoldWeight, 2700};
    table[24] = {"System", -10, kNormalWeight, 0, true};
    table[25] = {"Small Fonts", 0};  // height from the caption bar
    table[32] = {"Arial", -28};
    table[33] = table[34] = {"Arial", -20};
    for (int i = 35; i <= 38; ++i)
        table[i] = {"Arial", -16};
    return table;
}();

constexpr int kSmallFontsIndex = 25;

bool IsFontIndex(int index) { return index >= 0 && index < FONT_CACHE_SIZE; }

// Metrics are stored as bytes, so a value above 255 is kept as 255 and a negative one as 0.
unsigned char ClampToByte(long value) { return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value); }

HFONT CreatePresetFont(int index, int height, int underline)
{
    const FontPreset& preset = kPresets[static_cast<std::size_t>(index)];
    if (preset.face == nullptr)
        return CreateFont(height, 0, 0, 0, kNormalWeight, 0, underline, 0, 0, 0, 0, 0, kPresetPitchAndFamily, "");
    int presetHeight = preset.height;
    // Uses half the caption bar height, negated: a 20-pixel caption gives -10.
    if (index == kSmallFontsIndex)
        presetHeight = GetSystemMetrics(SM_CYCAPTION) / -2;
    // Slot 24 is always underlined. The other presets take the caller's underline, but their
    // height ignores the caller's value.
    const int presetUnderline = index == 24 ? 1 : underline;
    return CreateFont(presetHeight, 0, preset.escapement, 0, preset.weight, 0, presetUnderline, 0, 0, 0, 0, 0,
                      kPresetPitchAndFamily, preset.face);
}

} // namespace

OvexFontMgr::OvexFontMgr(OvexSessionMgr* mgr) : OvexSession(mgr) {}

OvexFontMgr::~OvexFontMgr()
{
    for (HFONT& font : hFont) {
        if (font != nullptr)
            DeleteObject(font);
        font = nullptr;
    }
}

int OvexFontMgr::AddFont(HFONT font)
{
    if (font == nullptr)
        return 0;
    // A handle that is already kept answers its existing index, so adding the same font twice uses
    // one slot.
    for (int index = FONT_FIRST_ADDED; index < FONT_CACHE_SIZE; ++index) {
        if (hFont[index] == font)
            return index;
    }
    for (int index = FONT_FIRST_ADDED; index < FONT_CACHE_SIZE; ++index) {
        if (hFont[index] == nullptr) {
            KeepFont(index, font);
            return index;
        }
    }
    // Answers 0 both for a null font and for a full table. Slot 0 itself is never handed out here.
    return 0;
}

int OvexFontMgr::IsFontInCache(HFONT font)
{
    if (font == nullptr)
        return 0;
    for (HFONT kept : hFont) {
        if (kept == font)
            return 1;
    }
    return 0;
}

HFONT OvexFontMgr::MakeOvexFont(const char* face, int index, int height, int weight, int italic, int underline,
                                int escapement)
{
    // Font indexes arrive from folder files: anything outside the table has no font.
    if (!IsFontIndex(index))
        return nullptr;
    if (hFont[index] != nullptr)
        return hFont[index];

    HFONT font = face != nullptr && face[0] != '\0'
                     ? CreateFont(height, 0, escapement, 0, weight, italic, underline, 0, 0, 0, 0, 0,
                                  kPresetPitchAndFamily, face)
                     : CreatePresetFont(index, height, underline);
    if (font == nullptr)
        return nullptr;
    KeepFont(index, font);

    // The icon title area is 13 average characters wide and two lines high. With a width of 7 and
    // a line height of 16 that gives 91 by 32.
    if (index == 0 || index == 24) {
        if (OvexResourceMgr* resources = pGetOvexResourceMgr()) {
            resources->nSetLayoutMetric(LAYOUT_ICON_TITLE_WIDTH, 13 * cAveCharWidth[index]);
            resources->nSetLayoutMetric(LAYOUT_ICON_TITLE_HEIGHT, 2 * cLineHeight[index]);
        }
    }
    return font;
}

HFONT OvexFontMgr::hGetFont(int index) const { return IsFontIndex(index) ? hFont[index] : nullptr; }

int OvexFontMgr::nGetAveCharWidth(int index) const { return IsFontIndex(index) ? cAveCharWidth[index] : 0; }

int OvexFontMgr::nGetLineHeight(int index) const { return IsFontIndex(index) ? cLineHeight[index] : 0; }

void OvexFontMgr::KeepFont(int index, HFONT font)
{
    hFont[index] = font;
    TEXTMETRIC metrics{};
    // The font is selected into the screen DC only to measure it, and the old object is restored
    // before the DC is released.
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    GetTextMetrics(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    cAveCharWidth[index] = ClampToByte(metrics.tmAveCharWidth);
    // Adds external leading and 2 pixels of spacing to the cell height, for example 16 + 0 + 2 =
    // 18.
    cLineHeight[index] = ClampToByte(metrics.tmHeight + metrics.tmExternalLeading + 2);
}
