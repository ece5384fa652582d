// An object's folder-file records: the base reads nothing; writing records comes with the folder files.

#include "kit/core/ovexobject.h"

int OvexObject::StreamIn(OvexStream*) { return 0; }

int OvexObject::StreamInline(OvexStream*, const char*, const char*) { return 0; }

int OvexObject::StreamInVariableStrings(OvexStream*, VARIABLESTRINGSOBJECTCTR_fstrUCT*) { return 0; }

int OvexObject::StreamOutVariableStrings(OvexStream*, VARIABLESTRINGSOBJECTCTR_fstrUCT*) { return 0; }

int OvexObject::ConvertObjectContro_fstruct(VARIABLEOBJECTCTR_fstrUCT16*, VARIABLESTRINGSOBJECTCTR_fstrUCT*,
                                            OBJECTCTR_fstrUCT*)
{
    return 0;
}

int OvexObject::ConvertContainerContro_fstruct(VARIABLECONTAINERCTR_fstrUCT16*, VARIABLESTRINGSCONTAINERCTR_fstrUCT*,
                                               CONTAINERCTR_fstrUCT*)
{
    return 0;
}

int OvexObject::StreamOut(OvexStream*) { return 0; }

int OvexObject::StreamInFile(unsigned long, OvexStream*) { return 0; }

void OvexObject::GetPersistantData(void*) {}

void OvexObject::SetPersistantData(void*) {}
