// Chat log-on of the 3D view. Safe stand-in until the chat code lands: nothing is started.

#include "world3d/view/ovex3dcontainer.h"

void Ovex3DContainer::LogonToServer() {}
