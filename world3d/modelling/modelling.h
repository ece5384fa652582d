#pragma once
// The modelling interface: builds kit clumps procedurally. A model is opened, clumps are opened and closed
// inside it (nested clumps become children), vertices, polygons and primitives go into the open clump under
// the current modelling matrix and material, named prototypes are recorded and instanced, and the model is
// closed. The Ovex3D interface drives it for every shape the 3D world builds, the model-script reader for
// each script command. Every operation returns nonzero for success and 0 (after setting the kit error) for
// failure, unless a result is named.

#include "platform/renderkit/renderkit.h"

// Opens and closes the module; the kit does both with itself (mdlRegisterWithKit).
int mdlOpen();
void mdlClose();
// Hands the kit the module's open, close and shape-path hooks.
void mdlRegisterWithKit();

// Clumps nest at most this deep, the trees of included files and prototype copies counted from the clump they
// go into: deeper nesting refuses the shape file (every walk over a clump's tree stays this deep).
inline constexpr int MDL_MAX_CLUMP_DEPTH = 256;

int mdlModelBegin();
int mdlModelEnd();
int mdlClumpBegin();
// Closes the innermost clump and returns it (also through `clump` when given), or null.
RkClump* mdlClumpEnd(RkClump** clump = nullptr);
int mdlProtoBegin(const char* name);
int mdlProtoEnd();
// Adds a copy of the named prototype, placed by the current matrix and given the current material.
int mdlProtoInstance(const char* name);

// Adds a vertex placed by the current matrix; uv points to two floats, normal to three (either may be
// null). Returns the vertex's number (from 1).
int mdlVertex(float x, float y, float z, const float* uv, const float* normal);
// Makes room in the open clump for `count` more vertices (a hint); 1 when there is an open clump.
int mdlReserveVertices(int count);
// The same for `polygons` more polygons of `corners` corners in all.
int mdlReservePolygons(int polygons, int corners);
// Built-in shapes made again and again from the same arguments (a world of ten thousand equal spheres) are
// built once: the builder remembers the open clump's geometry under a key of its arguments, and a later
// build with the same key and the same current matrix shares it instead of building. Recalling gives the
// open clump, which must still be empty, the remembered geometry with the current material: 1 when done,
// 0 (nothing changed) when nothing is remembered under the key. Closing the module forgets them all.
int mdlRecallShape(const void* key, int size);
int mdlRememberShape(const void* key, int size);
// Adds a polygon over 1-based vertex numbers of the open clump with the current material.
RkPolygon* mdlPolygon(int count, const int* indices);
// The same without a handle, for builders that need none: 1 when added, 0 otherwise.
int mdlAddPolygon(int count, const int* indices);

// Primitives, each a piece of the open clump placed by the current matrix with the current material.
int mdlCylinder(float height, float bottomRadius, float topRadius, int sides);
int mdlCone(float height, float radius, int sides);
int mdlDisc(float y, float radius, int sides);
int mdlBlock(float width, float height, float depth);
int mdlHemisphere(float radius, int level);
int mdlSphere(float radius, int level);

// Limits on primitive sizes: a number from a file must not make a primitive without end.
inline constexpr int MDL_MAX_PRIMITIVE_SIDES = 4096;
inline constexpr int MDL_MAX_SPHERE_LEVEL = 128;

// The current material (made private to the stack's top before it changes).
int mdlColor(float r, float g, float b);
int mdlAmbient(float a);
int mdlDiffuse(float d);
int mdlSpecular(float s);
int mdlOpacity(float o);
int mdlGeometrySampling(int sampling); // 1 point cloud, 2 wireframe, 3 solid
int mdlLightSampling(int sampling);    // 1 facet, 2 vertex
// Null takes the texture off; otherwise the texture is found in the kit's dictionaries or read from the
// shape path (0 when there is none).
int mdlTexture(const char* name);
int mdlTextureModes(int bits);         // lit 1, foreshorten 2, filter 4, clamp u 8, clamp v 16

// The open clump's hint bits (container 1, hs 2, editable 4) and axis alignment (1 none, 2 z-orient-x,
// 3 z-orient-y, 4 xyz).
int mdlHints(int bits);
int mdlAxisAlignment(int alignment);
