// Building the shape nodes: one 3D object each, with its geometry, appearance and placement.

#include "vrml/qvbuild.h"
#include "vrml/qvnodes.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvimagefiles.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "vrml/qvurlrecord.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dshape.h"
#include "kit/core/ovexweak.h"
#include "vrml/qverror.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovextextletters.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Object kinds of InstantiateObjectEx for the shapes.
constexpr int KIND_TEXT = 1;
constexpr int KIND_CUBE = 3;
constexpr int KIND_CYLINDER = 4;
constexpr int KIND_SPHERE = 5;
constexpr int KIND_CONE = 6;
constexpr int KIND_INDEXED = 7;
constexpr unsigned long EXTENDED_ID = 1;

constexpr int NO_MATERIAL_INDEX[] = {-1};

// The material indices of a shape: those given, or none when no part materials are bound.
void SetMaterialIndices(_Ovex3dState& record, std::uint32_t count, const int* indices)
{
    if (record.flags & OVEX3D_STATE_PART_MATERIALS) {
        record.materialIndexCount = count;
        record.materialIndices = indices;
    } else {
        record.materialBinding = 0;
    }
}

void SetMaterialIndices(_Ovex3dState& record, const QvMFLong& indices)
{
    SetMaterialIndices(record, static_cast<std::uint32_t>(indices.num), indices.getValues());
}

// What a long build of one shape's geometry pumps with: the load's pump, and the object it builds into.
struct ShapePump {
    QvState* state;
    OvexWeak<Ovex3DObject> object;
};

// Lets the waiting messages through in the middle of a shape's build: 0 when the load was abandoned (the view
// gone) or the object went, and the build must stop.
int PumpDuringShape(void* context)
{
    auto* pump = static_cast<ShapePump*>(context);
    return QvPumpMessages(pump->state) && pump->object.IsLive() ? 1 : 0;
}

// Tells of a shape that was not built (too large for the budget of one shape or for what is left of the
// world's, or its memory could not be had), and of faces left out for their many corners or for the cover
// they need passing the limit, at its node's line in the document being built.
void ReportRefused(const QvNode* node, const QvState* state, const Ovex3dBuildWatch& watch)
{
    const std::string_view url = state->baseUrl;
    const auto name = static_cast<int>(node->typeName.size());
    const char* type = node->typeName.data();
    const auto count = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
    if (watch.largeFaces)
        QvPostBuildError(url, node->line, "%.*s: %llu of its faces not shown, each of more than %d corners", name, type,
                         count(watch.largeFaces), Ovex3DMaxFaceCorners());
    if (watch.slabFaces)
        QvPostBuildError(url, node->line, "%.*s: %llu of its faces not shown, their cover would pass the limit", name,
                         type, count(watch.slabFaces));
    switch (watch.refusal) {
    case Ovex3dRefusal::None:
        return;
    case Ovex3dRefusal::ShapeBudget:
    case Ovex3dRefusal::WorldBudget: {
        const bool world = watch.refusal == Ovex3dRefusal::WorldBudget;
        const Ovex3dShapeBudget limit = world ? watch.worldLeft : Ovex3DGetShapeBudget();
        QvPostBuildError(url, node->line,
                         "%.*s not shown: its %llu vertices and %llu polygons pass %s (%llu vertices, %llu polygons)",
                         name, type, count(watch.refusedVertices), count(watch.refusedPolygons),
                         world ? "what is left of the world's limit" : "the limit of one shape",
                         count(limit.vertices), count(limit.polygons));
        return;
    }
    case Ovex3dRefusal::NoMemory:
        QvPostBuildError(url, node->line, "%.*s not shown: the memory it needs cannot be had", name, type);
        return;
    }
}

// Runs `shape` on the object with the build watched: the build pumps messages, and may be abandoned or refuse
// the shape for its size. False when the object must not be touched any more.
template <class Shape>
bool BuildWatched(const QvNode* node, QvState* state, Ovex3DObject* object, Shape& shape)
{
    ShapePump pump{state, object};
    Ovex3dBuildWatch watch;
    watch.pump = PumpDuringShape;
    watch.context = &pump;
    Ovex3dBuildWatch* previous = Ovex3DSetBuildWatch(&watch);
    shape(object);
    Ovex3DSetBuildWatch(previous);
    if (watch.abandoned || !state->container || !pump.object.IsLive())
        return false;
    ReportRefused(node, state, watch);
    return true;
}

// The common course of every shape: step, object, appearance and placement, `shape` (indices and geometry),
// anchor, show and the redraw cadence. `shape` works on the record it is given; `record` lets text
// shapes fill the state embedded in their own record.
template <class Shape>
void BuildShape(QvNode* node, QvState* state, int kind, _Ovex3dState& record, Shape shape)
{
    Ovex3DContainer* view = state->container;
    OvexObject* made = view->InstantiateObjectEx(kind, nullptr, nullptr, nullptr, EXTENDED_ID);
    auto* object = Object3DFromObject(made);
    if (!object)
        return;
    if (!node->getName().isEmpty())
        object->SetTitle(node->getName().getString());
    QvFillShapeState(state, object, nullptr, &record);
    if (!state->container)
        return;
    if (!BuildWatched(node, state, object, shape))
        return;
    if (record.flags & OVEX3D_STATE_TEXTURE) {
        const std::string& url = record.texture.fileName;
        if (const std::string written = QvWrittenImagePath(url); !written.empty())
            object->TextureMe(written.c_str(), url.c_str(), 0, 0);
    }
    if (const QvUrlRecord* anchor = QvCurrentAnchor(state))
        QvSetParamsAndTitle(object, anchor->GetAnchorUrl(), anchor->GetAnchorDescription());
    object->Show(5, 1);
    // A shape that holds no face (its indices name no coordinates there are) draws nothing.
    if (Ovex3DShape* built = object->pGetShape(); built && Ovex3DGetShapeNumPolygons(built->pGetClump()) > 0)
        ++state->drawnCount;
    QvRedrawCadence(state);
}

bool Begin(QvNode* node, QvState* state)
{
    return QvBuildStep(state, true) && QvNodeIsFinite(*node);
}

// The geometry of an indexed shape from the elements in effect; false without coordinates.
bool FillPrimitive(const QvState* state, int kind, _Ovex3dShapeIndexedPrimitive& primitive)
{
    const auto* coordinates = state->topNode<QvCoordinate3>(QV_STACK_COORDINATE3);
    if (!coordinates)
        return false;
    primitive.kind = kind;
    primitive.vertexCount = static_cast<std::uint32_t>(coordinates->point.num);
    primitive.vertices = coordinates->point.getValues();
    return true;
}

template <class IndexedNode>
void FillIndices(const IndexedNode* node, _Ovex3dShapeIndexedPrimitive& primitive)
{
    primitive.coordIndexCount = static_cast<std::uint32_t>(node->coordIndex.num);
    primitive.coordIndices = node->coordIndex.getValues();
}

// Texture coordinates and normals of face sets and strip sets.
template <class IndexedNode>
void FillSurface(const QvState* state, const IndexedNode* node, _Ovex3dShapeIndexedPrimitive& primitive, _Ovex3dState& record)
{
    primitive.texCoordIndexCount = static_cast<std::uint32_t>(node->textureCoordIndex.num);
    primitive.texCoordIndices = node->textureCoordIndex.getValues();
    primitive.normalIndexCount = static_cast<std::uint32_t>(node->normalIndex.num);
    primitive.normalIndices = node->normalIndex.getValues();
    if (const auto* coords = state->topNode<QvTextureCoordinate2>(QV_STACK_TEXTURE_COORDINATE2)) {
        primitive.texCoordCount = static_cast<std::uint32_t>(coords->point.num);
        primitive.texCoords = coords->point.getValues();
        record.flags |= OVEX3D_STATE_TEXCOORDS;
    }
    if (const auto* normals = state->topNode<QvNormal>(QV_STACK_NORMAL)) {
        primitive.normalCount = static_cast<std::uint32_t>(normals->vector.num);
        primitive.normals = normals->vector.getValues();
        record.flags |= OVEX3D_STATE_NORMALS;
    }
    if (const auto* binding = state->topNode<QvNormalBinding>(QV_STACK_NORMAL_BINDING))
        primitive.normalBinding = binding->value.value;
}

template <class IndexedNode>
void BuildSurface(IndexedNode* node, QvState* state, int primitiveKind)
{
    if (!Begin(node, state))
        return;
    _Ovex3dShapeIndexedPrimitive primitive;
    if (!FillPrimitive(state, primitiveKind, primitive))
        return;
    FillIndices(node, primitive);
    _Ovex3dState record;
    BuildShape(node, state, KIND_INDEXED, record, [&](Ovex3DObject* object) {
        FillSurface(state, node, primitive, record);
        if (primitiveKind == OVEX3D_FACESET)
            primitive.textureIndexMode = node->textureCoordIndex.num > 1 ? OVEX3D_TEXINDEX_PER_CORNER : 0;
        SetMaterialIndices(record, node->materialIndex);
        object->SetShapeIndexedPrimitive(&primitive, &record);
    });
}

int Justification(int value) { return value == 1 || value == 2 ? value : 0; }

// A text's strings as a message quotes them: at most this many characters, then "...".
constexpr std::size_t kQuotedTextChars = 60;

// Tells, once for the text at its node's line, of letters drawn without their accents and characters left out
// (the glyphs draw ASCII only).
void ReportTextLetters(const QvNode* node, const QvState* state, const QvMFString& strings)
{
    // Plain ASCII, the usual text, has nothing to tell.
    const auto ascii = [](const QvString& s) {
        return std::ranges::none_of(s.view(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    if (std::all_of(strings.values, strings.values + strings.num, ascii))
        return;
    int unaccented = 0, notDrawn = 0;
    std::string quoted;
    std::size_t chars = 0;
    for (int i = 0; i < strings.num; ++i) {
        const OvexTextLetters letters = OvexReadTextLetters(strings.values[i].view());
        unaccented += letters.unaccented;
        notDrawn += letters.notDrawn;
        if (chars >= kQuotedTextChars) {
            if (!quoted.ends_with("..."))
                quoted += ", ...";
            continue;
        }
        quoted += i > 0 ? ", \"" : "\"";
        for (std::size_t at = 0; at < letters.shown.size(); ++at) {
            const auto byte = static_cast<unsigned char>(letters.shown[at]);
            // A character starts at any byte that does not continue a UTF-8 sequence.
            if ((byte & 0xC0u) != 0x80u && chars++ == kQuotedTextChars) {
                quoted += "...";
                break;
            }
            quoted += letters.shown[at];
        }
        quoted += '"';
    }
    if (unaccented == 0 && notDrawn == 0)
        return;
    std::string told;
    if (unaccented > 0) {
        told = std::to_string(unaccented) +
            (unaccented == 1 ? " letter drawn without its accent" : " letters drawn without their accents");
    }
    if (notDrawn > 0) {
        told += (told.empty() ? "" : ", ") + std::to_string(notDrawn) +
            (notDrawn == 1 ? " character not drawn" : " characters not drawn");
    }
    QvPostBuildError(state->baseUrl, node->line, "%.*s %s: %s", static_cast<int>(node->typeName.size()),
                     node->typeName.data(), quoted.c_str(), told.c_str());
}

template <class TextNode>
void BuildText(TextNode* node, QvState* state, bool annotation)
{
    if (!Begin(node, state))
        return;
    _Ovex3dShapeText text;
    if (annotation) {
        text.state.flags = OVEX3D_STATE_AXIS_ALIGNMENT;
        text.state.axisAlignment = OVEX3D_ALIGN_XYZ;
    }
    std::string joined;
    for (int i = 0; i < node->string.num; ++i) {
        if (i > 0)
            joined += '\n';
        joined.append(node->string.values[i].view());
    }
    BuildShape(node, state, KIND_TEXT, text.state, [&](Ovex3DObject* object) {
        text.text = joined.c_str();
        text.stringCount = node->string.num;
        text.widths = node->width.getValues();
        text.widthCount = node->width.num;
        text.spacing = node->spacing.value;
        text.justification = Justification(node->justification.value);
        if (const auto* font = state->topNode<QvFontStyle>(QV_STACK_FONT_STYLE)) {
            text.size = font->size.value;
            text.family = font->family.value;
            text.style = font->style.value;
        } else {
            text.size = 10;
            text.family = 1;
            text.style = 0;
        }
        const bool aligned = state->top(QV_STACK_AXIS_ALIGNMENT) && text.state.axisAlignment == OVEX3D_ALIGN_XYZ;
        text.facesViewer = annotation || aligned ? 1 : 0;
        object->SetShapeText(&text);
    });
    ReportTextLetters(node, state, node->string);
}

} // namespace

void QvCube::traverse(QvState* state)
{
    if (!Begin(this, state))
        return;
    _Ovex3dState record;
    BuildShape(this, state, KIND_CUBE, record, [&](Ovex3DObject* object) {
        SetMaterialIndices(record, 0, NO_MATERIAL_INDEX);
        object->SetShapeCube(width.value, height.value, depth.value, &record);
    });
}

void QvCone::traverse(QvState* state)
{
    if (!Begin(this, state))
        return;
    _Ovex3dState record;
    BuildShape(this, state, KIND_CONE, record, [&](Ovex3DObject* object) {
        SetMaterialIndices(record, 0, nullptr);
        object->SetShapeCone(QvConeParts(parts.value), bottomRadius.value, height.value, &record);
    });
}

void QvCylinder::traverse(QvState* state)
{
    if (!Begin(this, state))
        return;
    _Ovex3dState record;
    BuildShape(this, state, KIND_CYLINDER, record, [&](Ovex3DObject* object) {
        SetMaterialIndices(record, 0, nullptr);
        object->SetShapeCylinder(QvCylinderParts(parts.value), radius.value, height.value, &record);
    });
}

void QvSphere::traverse(QvState* state)
{
    if (!Begin(this, state))
        return;
    _Ovex3dState record;
    BuildShape(this, state, KIND_SPHERE, record, [&](Ovex3DObject* object) {
        SetMaterialIndices(record, 0, nullptr);
        if (record.flags & OVEX3D_STATE_TEXTURE)
            record.texture.textureMap = OVEX3D_TEXMAP_FROM_NORMALS;
        object->SetShapeSphere(radius.value, &record);
    });
}

void QvIndexedFaceSet::traverse(QvState* state) { BuildSurface(this, state, OVEX3D_FACESET); }

void QvIndexedTriangleStripSet::traverse(QvState* state) { BuildSurface(this, state, OVEX3D_TRIANGLESTRIPSET); }

void QvIndexedLineSet::traverse(QvState* state)
{
    if (!Begin(this, state))
        return;
    _Ovex3dShapeIndexedPrimitive primitive;
    if (!FillPrimitive(state, OVEX3D_LINESET, primitive))
        return;
    FillIndices(this, primitive);
    _Ovex3dState record;
    BuildShape(this, state, KIND_INDEXED, record, [&](Ovex3DObject* object) {
        SetMaterialIndices(record, materialIndex);
        object->SetShapeIndexedLineSet(&primitive, &record);
    });
}

void QvPointSet::traverse(QvState* state)
{
    if (!Begin(this, state))
        return;
    _Ovex3dShapeIndexedPrimitive primitive;
    if (!FillPrimitive(state, OVEX3D_POINTSET, primitive))
        return;
    const QvPointRange range = QvPointSetRange(static_cast<int>(primitive.vertexCount), startIndex.value, numPoints.value);
    primitive.vertexCount = static_cast<std::uint32_t>(range.count);
    primitive.vertices = range.count > 0 ? primitive.vertices + 3 * range.start : nullptr;
    _Ovex3dState record;
    BuildShape(this, state, KIND_INDEXED, record, [&](Ovex3DObject* object) {
        SetMaterialIndices(record, 0, NO_MATERIAL_INDEX);
        object->SetShapePointSet(&primitive, &record);
    });
}

void QvAsciiText::traverse(QvState* state) { BuildText(this, state, false); }

void QvAnnotationText::traverse(QvState* state) { BuildText(this, state, true); }
