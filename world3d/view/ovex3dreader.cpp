// The registered VRML reader entry points and the calls through them.

#include "world3d/view/ovex3dreader.h"

namespace {

// Static storage zero-initialises every entry point to null, so each helper answers 0 or null
// until Ovex3DSetReaderEntryPoints runs.
Ovex3dReaderEntryPoints registered;

} // namespace

void Ovex3DSetReaderEntryPoints(const Ovex3dReaderEntryPoints* entryPoints)
{
    // The record is copied rather than its pointer kept, so the caller's record may go away after
    // registering; null restores the empty record.
    registered = entryPoints ? *entryPoints : Ovex3dReaderEntryPoints{};
}

const Ovex3dReaderEntryPoints& Ovex3DGetReaderEntryPoints()
{
    // A reference to the stored record, so a later registration shows through a reference taken
    // earlier.
    return registered;
}

int Ovex3DReaderInitVRML(const char* dataPath)
{
    return registered.InitVRML ? registered.InitVRML(dataPath) : 0;
}

int Ovex3DReaderUnInitVRML()
{
    return registered.UnInitVRML ? registered.UnInitVRML() : 0;
}

int Ovex3DReaderReadFile(Ovex3DContainer* container, const char* file)
{
    return registered.nReadVrmlFile ? registered.nReadVrmlFile(container, file) : 0;
}

int Ovex3DReaderReadFromMemory(Ovex3DContainer* container, OvexStream* stream)
{
    return registered.nReadVrmlFromMemory ? registered.nReadVrmlFromMemory(container, stream) : 0;
}

int Ovex3DReaderReadInlineNode(const char* url, OvexStream* stream, OvexObject* receiver, const char* file)
{
    return registered.nReadVRMLInlineNode ? registered.nReadVRMLInlineNode(url, stream, receiver, file) : 0;
}

Ovex3DContainer* Ovex3DReaderInsertInline(const char* url, const char* name, Ovex3DContainer* container, float x,
                                          float y, float z, float roll, float pitch, float yaw, float sizeX,
                                          float sizeY, float sizeZ, int showBox)
{
    // With no insert entry point this answers null, the same answer the reader gives when it makes
    // no placeholder view.
    if (!registered.InsertInline)
        return nullptr;
    return registered.InsertInline(url, name, container, x, y, z, roll, pitch, yaw, sizeX, sizeY, sizeZ, showBox);
}

int Ovex3DReaderRidInlineNode(const char* url)
{
    return registered.nRidVRMLInlineNode ? registered.nRidVRMLInlineNode(url) : 0;
}
