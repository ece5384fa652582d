// Building the scene: what each node does when the view is built from its tree. A node that builds
// nothing has an empty body.

#include "vrml/qvnodes.h"

// Empty, so no build step is taken for a group: the gauge does not move and none of its children
// is reached.
void QvGroup::traverse(QvState* state) {}
// No step is counted for an unknown node either.
void QvUnknownNode::traverse(QvState* state) {}
void QvAsciiText::traverse(QvState* state) {}
void QvAnnotationText::traverse(QvState* state) {}
void QvCone::traverse(QvState* state) {}
void QvCube::traverse(QvState* state) {}
void QvCylinder::traverse(QvState* state) {}
void QvSphere::traverse(QvState* state) {}
// Nothing is read from the coordinate or index fields and no object is made.
void QvIndexedFaceSet::traverse(QvState* state) {}
void QvIndexedTriangleStripSet::traverse(QvState* state) {}
void QvIndexedLineSet::traverse(QvState* state) {}
void QvPointSet::traverse(QvState* state) {}
void QvSprite::traverse(QvState* state) {}
void QvCoordinate3::traverse(QvState* state) {}
void QvFontStyle::traverse(QvState* state) {}
void QvInfo::traverse(QvState* state) {}
void QvBaseColor::traverse(QvState* state) {}
void QvAxisAlignment::traverse(QvState* state) {}
// No element is pushed, so the property stacks stay as they were for the nodes after it.
void QvMaterial::traverse(QvState* state) {}
void QvMaterialBinding::traverse(QvState* state) {}
void QvNormal::traverse(QvState* state) {}
void QvNormalBinding::traverse(QvState* state) {}
void QvShapeHints::traverse(QvState* state) {}
// No image file is written or kept for the texture.
void QvTexture2::traverse(QvState* state) {}
void QvTexture2Transform::traverse(QvState* state) {}
void QvTextureCoordinate2::traverse(QvState* state) {}
void QvCollisionDetection::traverse(QvState* state) {}
void QvGravity::traverse(QvState* state) {}
void QvMatrixTransform::traverse(QvState* state) {}
void QvRotation::traverse(QvState* state) {}
void QvScale::traverse(QvState* state) {}
void QvTransform::traverse(QvState* state) {}
void QvTranslation::traverse(QvState* state) {}
void QvRotor::traverse(QvState* state) {}
void QvOrthographicCamera::traverse(QvState* state) {}
void QvPerspectiveCamera::traverse(QvState* state) {}
void QvDirectionalLight::traverse(QvState* state) {}
void QvPointLight::traverse(QvState* state) {}
void QvSpotLight::traverse(QvState* state) {}
// No nested views are made and lodDepth keeps its value.
void QvLOD::traverse(QvState* state) {}
// With no push, there is no pop to match.
void QvSeparator::traverse(QvState* state) {}
// whichChild and the Cameras name go unread, and the camera fields of the state keep their values.
void QvSwitch::traverse(QvState* state) {}
// No marker goes onto the transformation stack.
void QvTransformSeparator::traverse(QvState* state) {}
void QvWWWAnchor::traverse(QvState* state) {}
void QvWWWInline::traverse(QvState* state) {}
void QvHUD::traverse(QvState* state) {}
void QvBlinker::traverse(QvState* state) {}
