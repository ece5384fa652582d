// The camera's motion model: easing, clamping and one tick of motion.

#include "world3d/view/ovex3dcamera.h"

void Ovex3DCamera::ResetMotion()
{
    for (Ovex3DCameraAxis& axis : axes)
        axis = {};
    fPanStep = 0;
    fBankTarget = 0;
    fBankStep = 0;
    fBankDivisor = 0;
    fTiltStep = 0;
    fTiltVelocity = 0;
    fTiltTargetVelocity = 0;
    fTiltStartVelocity = 0;
    fOrbitPanStep = 0;
    fOrbitTiltStep = 0;
    ptTargetLookAt = ptStartLookAt = ptLookAtStep = {};
    ptTargetLookUp = ptStartLookUp = ptLookUpStep = {};
}

void Ovex3DCamera::UpdateVelocities() {}
int Ovex3DCamera::StepMotion() { return 0; }
void Ovex3DCamera::AnimateTo(int, float, float, float, float, float, float, float, float, float, int) {}
void Ovex3DCamera::CheckProximityContainers() {}
