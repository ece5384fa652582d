#pragma once
// Every node type of the reader.

#include "vrml/qvcameralightnodes.h"
#include "vrml/qvgroup.h"
#include "vrml/qvgroupnodes.h"
#include "vrml/qvpropertynodes.h"
#include "vrml/qvshapenodes.h"
#include "vrml/qvtransformnodes.h"
