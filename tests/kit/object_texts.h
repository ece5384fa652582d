#pragma once
// An object's texts as strings: its title, or what any of its getters of a text writes.

#include "kit/core/ovexobject.h"

#include <cstddef>
#include <string>

// What the getter `get` of `object` writes, read back as a string.
inline std::string Text(OvexObject* object, char* (OvexObject::*get)(char*, std::size_t))
{
    char text[OBJECT_TITLE_SIZE] = {};
    (object->*get)(text, sizeof text);
    return text;
}

inline std::string TitleOf(OvexObject* object) { return Text(object, &OvexObject::GetTitle); }
