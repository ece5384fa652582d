// 3D text is laid out and built from glyph model scripts by the session's text manager; a shape without
// one gets no geometry for it.

#include "world3d/view/ovex3dshape.h"

RkClump* Ovex3DShape::SetShapeText(_Ovex3dShapeText*)
{
    DestroyShape();
    return nullptr;
}
