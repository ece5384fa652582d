#pragma once
// An object's texts as strings: each read through its getter into a buffer of the longest text the kit
// keeps, so nothing is cut; a URL and a working directory (the name a request was made under) are read
// whole, however long. A null object has empty texts.

#include "kit/core/handlearray.h"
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

// The text under a string-cache index, whole.
inline std::string WholeString(int index)
{
    const char* text = ConvertStringHandle(index);
    return text != nullptr ? text : "";
}

// The URL shares the params field.
inline std::string UrlOf(OvexObject* object)
{
    return object != nullptr ? WholeString(object->nGetParamStrIndex()) : std::string();
}

inline std::string WorkingDirectoryOf(OvexObject* object)
{
    return object != nullptr ? WholeString(object->nGetWorkingDirectoryStrIndex()) : std::string();
}

} // namespace objecttexts
