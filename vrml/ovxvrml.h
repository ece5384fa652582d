#pragma once
// The exports of the VRML reader, by their plain names. The reader hands them to the 3D library when it
// loads (Ovex3DSetReaderEntryPoints) and clears them when it unloads.

class Ovex3DContainer;
class OvexObject;
class OvexStream;

extern "C" {
// Makes the request queue when there is none; `dataPath` (the data directory) holds the files the reader
// writes. Returns 1.
int InitVRML(const char* dataPath);
// Deletes the request queue and the files the reader wrote. Returns 1.
int UnInitVRML();
// Reads a world file (plain or gzip) into the view and builds it. Returns 0.
int nReadVrmlFile(Ovex3DContainer* container, const char* fileName);
// Reads a world from the stream's current position into the view and builds it; the stream stays the
// caller's. Returns 0.
int nReadVrmlFromMemory(Ovex3DContainer* container, OvexStream* stream);
// Serves every queued request for `url` (any case) with the delivered data: a world is parsed once and
// built into each placeholder that asked, a sound or image goes to a file handed to the objects that
// asked. `receiver` is the view the stream came to, `fileName` the name the host delivered it under.
// Schedules the next request. Returns 0.
int nReadVRMLInlineNode(const char* url, OvexStream* stream, OvexObject* receiver, const char* fileName);
// Drops every queued request for `url` (any case) and schedules the next. Returns 0.
int nRidVRMLInlineNode(const char* url);
// A placeholder in the view for the world at `url` (named `name`), placed and sized as given, with a wire
// box when `showBox`; the world is requested. Null when no placeholder can be made.
Ovex3DContainer* InsertInline(const char* url, const char* name, Ovex3DContainer* view, float x, float y, float z,
                              float roll, float pitch, float yaw, float sizeX, float sizeY, float sizeZ, int showBox);
}
