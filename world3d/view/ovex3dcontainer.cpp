// Construction of a 3D view, its settings words from the session's extension manager, and its status
// counters.

#include "world3d/view/ovex3dcontainer.h"

#include "world3d/view/ovex3dextensionmgr.h"

Ovex3DContainer* View3DFromObject(OvexObject* object)
{
    // A null object also gives null, since dynamic_cast passes a null pointer through unchanged.
    return dynamic_cast<Ovex3DContainer*>(object);
}

Ovex3DContainer::Ovex3DContainer(unsigned int classId, OvexContainer* parent, OvexObject* after,
                                 OvexSessionMgr* mgr)
    : OvexContainer(classId, parent, after, mgr)
{
    SetDefaults();
}

Ovex3DContainer::Ovex3DContainer(OvexObject* source, OvexContainer* parent, OvexObject* after,
                                 OvexSessionMgr* mgr)
    : OvexContainer(source, parent, after, mgr)
{
    // The qualified call runs this class's AbsorbAttributes directly rather than through the
    // virtual table.
    Ovex3DContainer::AbsorbAttributes(source, 0);
    SetDefaults();
}

void Ovex3DContainer::SetDefaults()
{
    pOwn3DObject = nullptr;
    pLightsContainer = nullptr;
    pCamerasContainer = nullptr;
    pScenesContainer = nullptr;
    pViewPointsContainer = nullptr;
    pCurrentCamera = nullptr;
    pCurrentScene = nullptr;
    pHeadLight = nullptr;
    pTipBalloon = nullptr;
    nStatusInfoStrIndex = 0;
    // Each gauge gets its maximum, current value, drawn steps and display flag cleared together,
    // so no gauge keeps the progress of an earlier load.
    for (int gauge = 0; gauge < VIEW3D_GAUGES; ++gauge) {
        lStatusMax[gauge] = 0;
        lStatusCurrent[gauge] = 0;
        lGaugeStepsDrawn[gauge] = 0;
        bDisplayStatus[gauge] = 0;
    }
    nMouseMoveMode = 0;
    nAnimationMode = 0;
    nGaugeStepCount = VIEW3D_GAUGE_STEPS;
    nProximityType = PROXIMITY_NONE;
    bReadyToRender = 0;
    bWaitForMouseMoveThreshold = 0;
    bPassedMouseMoveThreshold = 0;
    fStepUnit = 1.0f;
    lAnchorX = lAnchorY = lPreviousX = lPreviousY = 0;
    fMouseDeltaX = fMouseDeltaY = 0;
    lViewportWidth = lViewportHeight = 0;
    nRenderTimerId = 0;
    bHasRenderTimer = 0;
    hViewPointMenu = nullptr;
    pChatHandler = nullptr;
    // Empty braces value-initialise the point, so each coordinate starts at zero.
    ptBBoxCenter = {};
    for (int& held : nKeyState)
        held = 0;
    bNeedsRender = 0;
    lLastRenderEnd = 0;
    lLastRenderDuration = 0;
    fLevelRange = 0;
    ptProximityCenter = {};

    // Without a 3D extension manager in the session, the pointer is null and each settings word
    // falls back to its header default on its own line.
    const Ovex3DExtensionMgr* settings = Ovex3DExtensionMgrOf(pGetSessionMgr());
    nNavigationMode = settings != nullptr ? settings->nGetNavigationMode() : VIEW3D_DEFAULT_NAVIGATION_MODE;
    nHUDMode = settings != nullptr ? settings->nGetHUDMode() : VIEW3D_DEFAULT_HUD_MODE;
    lClassFlags = settings != nullptr ? settings->lGetClassFlags() : VIEW3D_DEFAULT_CLASS_FLAGS;
    lOptions = settings != nullptr ? settings->lGetOptions() : VIEW3D_DEFAULT_OPTIONS;
}

long Ovex3DContainer::lSetStatusMax(long value, int gauge)
{
    // An out-of-range gauge stores nothing but still echoes the value. For example,
    // lSetStatusMax(50, 2) leaves both gauges unchanged and returns 50.
    if (IsGauge(gauge))
        lStatusMax[gauge] = value;
    return value;
}

// An out-of-range gauge reads 0, the same as a cleared counter, so callers cannot tell the two
// apart.
long Ovex3DContainer::lGetStatusMax(int gauge) { return IsGauge(gauge) ? lStatusMax[gauge] : 0; }

long Ovex3DContainer::lSetStatusCurrent(long value, int gauge)
{
    if (IsGauge(gauge))
        lStatusCurrent[gauge] = value;
    return value;
}

long Ovex3DContainer::lGetStatusCurrent(int gauge) { return IsGauge(gauge) ? lStatusCurrent[gauge] : 0; }

int Ovex3DContainer::bSetDisplayStatusOn(int gauge)
{
    // Returns 1 only when the flag was actually stored.
    if (!IsGauge(gauge))
        return 0;
    return bDisplayStatus[gauge] = 1;
}

int Ovex3DContainer::bSetDisplayStatusOff(int gauge)
{
    // The result is 0 whether or not the gauge index was valid.
    if (IsGauge(gauge))
        bDisplayStatus[gauge] = 0;
    return 0;
}

int Ovex3DContainer::bGetDisplayStatus(int gauge) { return IsGauge(gauge) ? bDisplayStatus[gauge] : 0; }
