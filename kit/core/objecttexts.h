#pragma once
// An object's texts as strings: each read through its getter into a buffer of the longest text the kit
// keeps, so nothing is cut. A null object has empty texts.

#include "kit/core/objectbits.h"
#include "kit/core/ovexobject.h"

#include <string>

namespace objecttexts {

inline std::string TitleOf(OvexObject* object)
{
    char text[OBJECT_TITLE_SIZE] = {};
    if (object != nullptr)
        object->GetTitle(text, sizeof text);
    return text;
}

inline std::string FileOf(OvexObject* object)
{
    char text[OBJECT_TITLE_SIZE] = {};
    if (object != nullptr)
        object->GetFile(text, sizeof text);
    return text;
}

inline std::string UrlOf(OvexObject* object)
{
    char text[OBJECT_TITLE_SIZE] = {};
    if (object != nullptr)
        object->GetURL(text, sizeof text);
    return text;
}

} // namespace objecttexts
