/*
 * Turns a shape file into a kit clump. mdlReadShape finds the file by name and keeps a copy of its
 * path. mdlReadShapeFile loads the bytes and picks a reader by their content: the binary magic
 * first, then a numeric header, and otherwise a model script. The binary and numeric readers both
 * fill a ShapeFileMesh and share ClumpFromMesh, which destroys the clump on any failure. Running
 * out of memory anywhere in a read ends as a null clump.
 */
#include "world3d/modelling/shapereader.h"

#include "platform/win32/paths.h"
#include "world3d/modelling/mdlbudget.h"
#include "world3d/modelling/mdlerrors.h"
#include "world3d/modelling/shapefilemesh.h"

#include <cstdint>
#include <new>

namespace {

// Packs up to four bytes at the cursor into one big-endian word, so bytes 01 02 03 04 give
// 0x01020304. The caller has already made sure the file holds at least four bytes.
bool StartsWithBinaryMagic(const ShapeText& text)
{
    const std::string_view head = text.Rest().substr(0, 4);
    std::uint32_t word = 0;
    for (char c : head)
        word = word << 8 | static_cast<unsigned char>(c);
    return word == MDL_BINARY_MAGIC;
}

// One polygon of a parsed mesh into the clump, with its own material when the file gives one.
bool AddMeshPolygon(RkClump* clump, const ShapeFileMesh& mesh, const ShapeFilePolygon& polygon)
{
    RkPolygon* added = rkAddPolygon(clump, polygon.count, mesh.indices.data() + polygon.firstIndex);
    if (!added)
        return false;
    if (!polygon.hasMaterial)
        return true;
    RkMaterial* material = rkGetPolygonMaterialForChange(added);
    // The material is set in a fixed order, and the first call that fails makes the whole polygon
    // fail.
    return material && rkSetMaterialAmbient(material, polygon.ambient) && rkSetMaterialDiffuse(material, polygon.diffuse)
        && rkSetMaterialSpecular(material, polygon.specular)
        && rkSetMaterialColor(material, polygon.red, polygon.green, polygon.blue);
}

RkClump* ClumpFromMesh(const ShapeFileMesh& mesh)
{
    // Checked before the clump exists, so a mesh outside the build budget costs no kit allocation.
    if (!mdlBuildFits(mesh.vertices.size(), mesh.polygons.size()))
        return nullptr;
    // An empty mesh still asks the kit for room for one vertex and one polygon.
    RkClump* clump = rkCreateClump(static_cast<int>(std::max<std::size_t>(mesh.vertices.size(), 1)),
        static_cast<int>(std::max<std::size_t>(mesh.polygons.size(), 1)));
    if (!clump)
        return nullptr;
    bool ok = true;
    try {
        for (const auto& v : mesh.vertices)
            ok = ok && rkAddVertex(clump, v[0], v[1], v[2]) != 0;
        for (const ShapeFilePolygon& polygon : mesh.polygons)
            ok = ok && AddMeshPolygon(clump, mesh, polygon);
        ok = ok && rkFinishClump(clump);
    } catch (const std::bad_alloc&) {
        // The clump is freed before the out-of-memory error travels on to mdlReadShapeFile, which
        // turns it into null.
        rkDestroyClump(clump);
        throw;
    }
    if (!ok) {
        rkDestroyClump(clump);
        return nullptr;
    }
    return clump;
}

} // namespace

RkClump* mdlReadNumericShape(ShapeText& text, int vertexCount, int polygonCount)
{
    ShapeFileMesh mesh;
    if (!mdlParseNumericShape(text, vertexCount, polygonCount, mesh))
        return nullptr;
    return ClumpFromMesh(mesh);
}

RkClump* mdlReadBinaryShape(ShapeText& text)
{
    ShapeFileMesh mesh;
    if (!mdlParseBinaryShape(text, mesh))
        return nullptr;
    return ClumpFromMesh(mesh);
}

namespace {

RkClump* ReadShapeFile(std::string_view fullName, ShapeTrust trust)
{
    ShapeText text;
    // An open failure, a read error and a file over MDL_MAX_SHAPE_FILE_BYTES all land here as
    // MDL_ERR_OPEN.
    if (!text.Load(win32::NativePath(fullName))) {
        mdlSetError(MDL_ERR_OPEN);
        return nullptr;
    }
    if (text.Size() < 4) {
        mdlSetError(MDL_ERR_READ);
        return nullptr;
    }
    if (StartsWithBinaryMagic(text))
        return mdlReadBinaryShape(text);
    int vertexCount = 0, polygonCount = 0;
    if (mdlSniffNumericHeader(text, vertexCount, polygonCount))
        return mdlReadNumericShape(text, vertexCount, polygonCount);
    // Sniffing the numeric header may have moved the cursor, so the script reader starts again
    // from byte 0.
    text.Seek(0);
    return mdlReadScript(text, trust, fullName);
}

} // namespace

RkClump* mdlReadShapeFile(std::string_view fullName, ShapeTrust trust)
{
    // Constructed outside the try, so it is still alive while mdlBuildHadNoMemory runs.
    const MdlFileBuild build(fullName, nullptr);
    try {
        return ReadShapeFile(fullName, trust);
    } catch (const std::bad_alloc&) {
        mdlBuildHadNoMemory();
        return nullptr;
    }
}

RkClump* mdlReadShape(const char* name, ShapeTrust trust)
{
    if (!name) {
        mdlSetError(MDL_ERR_NULL_ARGUMENT);
        return nullptr;
    }
    const char* found = mdlFindShapeFile(name);
    if (!found) {
        mdlSetError(MDL_ERR_NOT_FOUND);
        return nullptr;
    }
    const std::string fullName = found; // the search's buffer is overwritten by nested searches
    return mdlReadShapeFile(fullName, trust);
}
