/*
 * Hands a working directory to the 3D reader's inline-request removal.
 */
#include "plugin/map/qxmap.h"

#include "world3d/view/ovex3dreader.h"

void QxMapDropPendingInline(const char* workingDirectory)
{
    Ovex3DReaderRidInlineNode(workingDirectory);
}
