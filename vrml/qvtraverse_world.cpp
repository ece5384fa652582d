// Building the nodes that link a world to others: anchors, inlines, sprites, and the Info nodes whose DEF
// names carry world settings.

#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "vrml/qvbuild.h"
#include "vrml/qverror.h"
#include "vrml/qvnodes.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "vrml/qvurl.h"
#include "vrml/qvurlrecord.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"

#include <string>
#include <string_view>

namespace {

// Placeholders nest at most this deep below the outermost view: a world inlining itself stops there.
constexpr int MAX_PLACEHOLDER_DEPTH = 8;

// Nested 3D views between the container and the outermost view.
int NestingDepth(OvexContainer* container)
{
    // Counts each 3D container from this one outward and stops at the first one that is not 3D;
    // the outermost view counts itself, so it gives 0. A container nested two 3D views deep counts
    // 3 and gives 2, and a container that is not 3D gives -1.
    int depth = 0;
    for (OvexContainer* c = container; c; c = c->pGetParentContainer()) {
        if (!dynamic_cast<Ovex3DContainer*>(c))
            break;
        ++depth;
    }
    return depth - 1;
}

bool NamesSound(std::string_view name)
{
    // Matches an extension anywhere in the name, in the two spellings listed only, so "tune.Wav"
    // does not count as a sound.
    for (std::string_view type : {".wav", ".WAV", ".mid", ".MID"})
        if (name.find(type) != std::string_view::npos)
            return true;
    return false;
}

// A placeholder: a nested view in the state's container whose own 3D object stands for content that
// arrives later. Null when none can be made.
Ovex3DContainer* NewPlaceholder(QvState* state)
{
    // The cast gives null both when nothing is instantiated and when the new object is not a 3D
    // container.
    return dynamic_cast<Ovex3DContainer*>(state->container->InstantiateObject(CID_3DCONTAINER, nullptr, nullptr, nullptr));
}

void SetAnchorStrings(const QvState* state, Ovex3DObject* object)
{
    // Only when an anchor is current does the object carry its URL and description.
    if (const QvUrlRecord* anchor = QvCurrentAnchor(state))
        QvSetParamsAndTitle(object, anchor->GetAnchorUrl(), anchor->GetAnchorDescription());
}

// The Info settings, by DEF name.
void ApplyInfo(QvState* state, std::string_view name, const QvString& text)
{
    Ovex3DContainer* view = state->container;
    if (kittext::EqualsNoCase(name, "BackgroundColor")) {
        float colour[3];
        QvParseBackgroundColour(text.view(), colour);
        if (Ovex3DCamera* camera = view->pGetCurrentCamera())
            camera->SetBackColor(colour[0], colour[1], colour[2]);
    } else if (kittext::EqualsNoCase(name, "BackgroundImage")) {
        if (view->IsImageFormatSupported(text.getString()))
            if (QvUrlRecord* request = QvQueueRequest(state, QvResolveUrl(state->baseUrl, text.view()), view, view, true))
                request->background = 1;
    } else if (kittext::EqualsNoCase(name, "CollisionDetection")) {
        // Both collision bits switch together; any text except "TRUE" (any case) turns both off.
        constexpr long BITS = VIEW3D_OPTION_COLLISION | VIEW3D_OPTION_COLLISION_ENABLED;
        if (kittext::EqualsNoCase(text.view(), "TRUE"))
            view->lSetOptionsOn(BITS);
        else
            view->lSetOptionsOff(BITS);
    } else if (kittext::EqualsNoCase(name, "MultiUserServer")) {
        // The text is set as the view's title before the logon call.
        view->SetTitle(text.getString());
        view->LogonToServer();
    }
}

} // namespace

void QvWWWAnchor::traverse(QvState* state)
{
    if (!QvBuildStep(state, true))
        return;
    // The push comes before the anchor record exists and the pop after it is deleted, so the
    // children's state changes end with the anchor.
    state->push();
    auto* anchor = new QvUrlRecord(state->anchorRoot);
    // An anchor without a name links nowhere (resolved, it would name the world itself).
    const std::string_view target = name.value.view();
    anchor->SetAnchorUrl(target.empty() ? "" : QvResolveUrl(state->baseUrl, target).c_str());
    anchor->SetAnchorDescription(description.value.getString());
    for (int i = 0; i < getNumChildren(); ++i) {
        // When the container is gone or the build steps run out, the remaining children are not
        // built.
        if (!state->container || QvStepsUsedUp(state))
            break;
        if (QvNode* child = getChild(i))
            child->traverse(state);
    }
    delete anchor;
    state->pop();
}

void QvWWWInline::traverse(QvState* state)
{
    if (!QvBuildStep(state, true) || !QvNodeIsFinite(*this))
        return;
    const std::string_view worldName = name.value.view();
    // An empty name would ask for the world itself; so would a world that inlines itself, level after level.
    const bool deepEnough = NestingDepth(state->container) >= MAX_PLACEHOLDER_DEPTH;
    const bool asks = QvRequestQueue && !worldName.empty() && !deepEnough;
    if (QvRequestQueue && !worldName.empty() && deepEnough) {
        const std::string url = QvResolveUrl(state->baseUrl, worldName);
        QvPostBuildCut(url == state->baseUrl ? QvBuildCut::SelfInline : QvBuildCut::InlineDepth, state->baseUrl, url,
                       MAX_PLACEHOLDER_DEPTH);
    }
    // The box is hidden only for a sound name that is actually requested; a sound cut by depth
    // still shows its box.
    const bool showBox = !(asks && NamesSound(worldName));
    float size[3];
    // A size of 0 or less becomes 1: bboxSize (0, 2, -1) gives a 1 by 2 by 1 cube.
    for (int i = 0; i < 3; ++i)
        size[i] = bboxSize.value[i] > 0 ? bboxSize.value[i] : 1.0f;
    Ovex3DContainer* placeholder = NewPlaceholder(state);
    if (!placeholder)
        return;
    Ovex3DObject* inner = placeholder->pGetOwn3DObject();
    if (asks) {
        if (QvUrlRecord* request = QvQueueRequest(state, QvResolveUrl(state->baseUrl, worldName), inner, placeholder, true)) {
            request->world = 1;
            // The request stores the negated centre: bboxCenter (1, 0, 2) gives bboxOffset (-1, 0,
            // -2).
            for (int i = 0; i < 3; ++i)
                request->bboxOffset[i] = -bboxCenter.value[i];
        }
    }
    // The request may already be queued with a null inner object; nothing is then drawn.
    if (!inner)
        return;
    _Ovex3dState record;
    QvFillShapeState(state, inner, placeholder, &record);
    // The container is checked again after the shape state is filled; when it is gone, nothing is
    // drawn or counted.
    if (!state->container)
        return;
    const _Ovex3dTranslation centre{bboxCenter.value[0], bboxCenter.value[1], bboxCenter.value[2]};
    inner->Translate(&centre, OVEX3D_COMBINE_PRE, 0);
    // The box is drawn as wireframe.
    record.flags |= OVEX3D_STATE_GEOMETRY_SAMPLING;
    record.geometrySampling = OVEX3D_DRAW_WIREFRAME;
    if (showBox)
        inner->SetShapeCube(size[0], size[1], size[2], &record);
    SetAnchorStrings(state, inner);
    // The count rises even when the box is hidden for a sound.
    ++state->drawnCount;
    QvRedrawCadence(state);
}

void QvSprite::traverse(QvState* state)
{
    // Only a texture in an image format the view supports is requested.
    if (!QvBuildStep(state, true) || !state->container->IsImageFormatSupported(texture.value.getString()))
        return;
    Ovex3DContainer* placeholder = NewPlaceholder(state);
    if (!placeholder)
        return;
    Ovex3DObject* inner = placeholder->pGetOwn3DObject();
    // The request is queued before the inner object is checked, as for inlines.
    if (QvUrlRecord* request = QvQueueRequest(state, QvResolveUrl(state->baseUrl, texture.value.view()), inner, placeholder, true))
        request->sprite = 1;
    if (!inner)
        return;
    _Ovex3dState record;
    QvFillShapeState(state, inner, placeholder, &record);
    // Anchor strings and the count are set only while a container remains.
    if (state->container) {
        SetAnchorStrings(state, inner);
        ++state->drawnCount;
    }
}

void QvInfo::traverse(QvState* state)
{
    // The node's DEF name picks the setting; a name not listed does nothing.
    if (QvBuildStep(state, false))
        ApplyInfo(state, getName().view(), string.value);
}
