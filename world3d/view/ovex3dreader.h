#pragma once
// The VRML reader's entry points as the 3D view calls them. The reader links against this library, not the
// other way round, so it hands its exports over as one record when it loads; the view and Ovex3DUninit call
// them through the Ovex3DReader* helpers below. A missing entry point makes its call a no-op answering 0 or
// null.

class Ovex3DContainer;
class OvexObject;
class OvexStream;

struct Ovex3dReaderEntryPoints {
    int (*InitVRML)(const char* dataPath) = nullptr;
    int (*UnInitVRML)() = nullptr;
    int (*nReadVrmlFile)(Ovex3DContainer* container, const char* file) = nullptr;
    int (*nReadVrmlFromMemory)(Ovex3DContainer* container, OvexStream* stream) = nullptr;
    int (*nReadVRMLInlineNode)(const char* url, OvexStream* stream, OvexObject* receiver,
                               const char* file) = nullptr;
    // Returns the placeholder view, or null.
    Ovex3DContainer* (*InsertInline)(const char* url, const char* name, Ovex3DContainer* container, float x,
                                     float y, float z, float roll, float pitch, float yaw, float sizeX,
                                     float sizeY, float sizeZ, int showBox) = nullptr;
    int (*nRidVRMLInlineNode)(const char* url) = nullptr;
};

// Keeps a copy of the record; null clears every entry point.
void Ovex3DSetReaderEntryPoints(const Ovex3dReaderEntryPoints* entryPoints);
// The record in force (all null until a reader registers).
const Ovex3dReaderEntryPoints& Ovex3DGetReaderEntryPoints();

// Calls through the registered record; each answers 0 or null when the entry point is missing.
int Ovex3DReaderInitVRML(const char* dataPath);
int Ovex3DReaderUnInitVRML();
int Ovex3DReaderReadFile(Ovex3DContainer* container, const char* file);
int Ovex3DReaderReadFromMemory(Ovex3DContainer* container, OvexStream* stream);
int Ovex3DReaderReadInlineNode(const char* url, OvexStream* stream, OvexObject* receiver, const char* file);
Ovex3DContainer* Ovex3DReaderInsertInline(const char* url, const char* name, Ovex3DContainer* container, float x,
                                          float y, float z, float roll, float pitch, float yaw, float sizeX,
                                          float sizeY, float sizeZ, int showBox);
int Ovex3DReaderRidInlineNode(const char* url);
