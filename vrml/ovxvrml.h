#pragma once
// The exports of the VRML reader, by their plain names. The reader hands them to the 3D library when it
// loads (Ovex3DSetReaderEntryPoints) and clears them when it unloads.

class Ovex3DContainer;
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
}
