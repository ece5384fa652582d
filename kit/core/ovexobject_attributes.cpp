// The attribute texts of an object, kept as string-cache indexes, and the base forms of its edit, property,
// sound and URL operations.

#include "kit/core/ovexobject.h"

#include "kit/core/handlearray.h"

#include <initializer_list>
#include <string_view>

namespace {

// Gives up the entry of `index` and stores a copy of `text` in its place (0 for null or empty text).
void ReplaceString(int& index, const char* text)
{
    if (index != 0)
        FreeStringHandle(index);
    index = AddStringCopy(text);
}

char* CopyString(int index, char* out, std::size_t capacity)
{
    CopyStringHandle(index, out, capacity);
    return out;
}

char* CopyEmpty(char* out, std::size_t capacity)
{
    if (out != nullptr && capacity > 0)
        out[0] = '\0';
    return out;
}

} // namespace

void OvexObject::SetTitle(const char* title)
{
    int index = nGetTitleStrIndex();
    ReplaceString(index, title);
    nSetTitleStrIndex(index);
    nSetTitleMRIIndex(0);
}

void OvexObject::SetTitle(int id)
{
    int index = nGetTitleStrIndex();
    if (index != 0)
        FreeStringHandle(index);
    nSetTitleMRIIndex(id);
    nSetTitleStrIndex(AddMRIString(id));
}

void OvexObject::SetFile(const char* file)
{
    int index = nGetFileStrIndex();
    ReplaceString(index, file);
    nSetFileStrIndex(index);
}

void OvexObject::SetParams(const char* params)
{
    int index = nGetParamStrIndex();
    ReplaceString(index, params);
    nSetParamStrIndex(index);
}

void OvexObject::SetURL(const char* url) { SetParams(url); }

void OvexObject::SetWorkingDirectory(const char* directory)
{
    int index = nGetWorkingDirectoryStrIndex();
    ReplaceString(index, directory);
    nSetWorkingDirectoryStrIndex(index);
}

void OvexObject::SetImageFile(const char* file)
{
    int index = nGetImageFileStrIndex();
    ReplaceString(index, file);
    nSetImageFileStrIndex(index);
}

void OvexObject::SetObjectLink(const char* link)
{
    int index = nGetObjectLinkStrIndex();
    ReplaceString(index, link);
    nSetObjectLinkStrIndex(index);
}

void OvexObject::SetSoundFile(const char* file)
{
    int index = nGetSoundFileStrIndex();
    ReplaceString(index, file);
    nSetSoundFileStrIndex(index);
}

char* OvexObject::GetTitle(char* out, std::size_t capacity) { return CopyString(nGetTitleStrIndex(), out, capacity); }

// The stored name; resolving it against the session's default directories and the parent's working
// directory comes with the resource manager's paths.
char* OvexObject::GetFile(char* out, std::size_t capacity) { return CopyString(nGetFileStrIndex(), out, capacity); }

char* OvexObject::GetParams(char* out, std::size_t capacity) { return CopyString(nGetParamStrIndex(), out, capacity); }

char* OvexObject::GetURL(char* out, std::size_t capacity) { return GetParams(out, capacity); }

char* OvexObject::GetWorkingDirectory(char* out, std::size_t capacity)
{
    return CopyString(nGetWorkingDirectoryStrIndex(), out, capacity);
}

// The stored name; resolved against the data path and the parent's working directory with the resource
// manager's paths.
char* OvexObject::GetImageFile(char* out, std::size_t capacity)
{
    return CopyString(nGetImageFileStrIndex(), out, capacity);
}

// Chooses the icon by the parent's icon mode once containers lay out their children; leaves `out` as it is.
char* OvexObject::GetRecommendedImageFile(char* out, std::size_t) { return out; }

char* OvexObject::GetObjectLink(char* out, std::size_t capacity)
{
    return CopyString(nGetObjectLinkStrIndex(), out, capacity);
}

char* OvexObject::GetCFTextData(char* out, std::size_t capacity) { return GetFile(out, capacity); }

char* OvexObject::GetSoundFile(char* out, std::size_t capacity)
{
    return CopyString(nGetSoundFileStrIndex(), out, capacity);
}

char* OvexObject::GetObjectMenuFile(char* out, std::size_t capacity) { return CopyEmpty(out, capacity); }

// Has the multimedia manager play the sound file once the kit has one.
void OvexObject::PlaySoundA(unsigned int) {}

int OvexObject::OpenURL(const char*) { return 0; }

int OvexObject::RetrieveURL(const char*) { return 0; }

// Resolves a relative reference against a base URL or path once the resource manager converts file URLs;
// leaves `out` unwritten.
void OvexObject::ResolveURL(const char*, const char*, char*, std::size_t) {}

int OvexObject::IsImageFormatSupported(const char* name)
{
    if (name == nullptr)
        return 0;
    const std::string_view text(name);
    for (std::string_view extension : {".BMP", ".bmp", ".RAS", ".ras", ".GIF", ".gif", ".RGB", ".rgb", ".PNG", ".png",
                                       ".JPG", ".jpg"}) {
        if (text.find(extension) != std::string_view::npos)
            return 1;
    }
    return 0;
}

int OvexObject::Copy(OvexContainer*) { return 0; }

int OvexObject::Move(OvexContainer*) { return 0; }

int OvexObject::Erase() { return 0; }

int OvexObject::Rename(const char*) { return 0; }

// Renames the object through its parent (title clash, file rewrite, resynchronisation) once containers
// write folder files.
int OvexObject::ChangeTitle(const char*) { return 0; }

int OvexObject::ChangeFile(const char*) { return 0; }

OvexObject* OvexObject::CreateFromTemplate(OvexContainer* parent, OvexObject* after)
{
    OvexObject* copy = Clone(parent, after);
    if (copy != nullptr)
        copy->SetStyleFlagOff(OBJECT_STYLE_TEMPLATE);
    return copy;
}

// Builds the target name from the directory and the object's file once paths are split by the kit.
int OvexObject::CreateTargetFileFromSource(char* target, std::size_t capacity, char*)
{
    CopyEmpty(target, capacity);
    return 0;
}

// Changes to the working directory once the kit has the file layer.
int OvexObject::SwitchToWorkingDirectory() { return 0; }

int OvexObject::AmIAValidTarget(OvexContainer*, int) { return 1; }

int OvexObject::HandleTitleClash(OvexContainer*, char*, int) { return 0; }

void OvexObject::ExpandCollapse(int) {}

int OvexObject::IsExpandable() { return 0; }

// Opens the in-place title editor once containers make Windows controls.
void OvexObject::EditTitle() {}

// Runs the object properties dialog once the kit has it.
void OvexObject::EditProperties() {}

// Prints the object's file through the shell once the kit has it.
void OvexObject::Print() {}

int OvexObject::nEnumerateNextGroupProperty(unsigned int) { return 0; }

char* OvexObject::szGetGroupPropertyName(unsigned int, char* name) { return name; }

int OvexObject::nEnumerateNextItemProperty(unsigned int, unsigned int&, char*) { return 0; }

char* OvexObject::szGetItemPropertyName(unsigned int, char* name) { return name; }

unsigned int OvexObject::uGetPropertyDataType(unsigned int) { return 0; }

int OvexObject::nEnumerateNextItemEnumProperty(unsigned int, char*) { return 0; }

char* OvexObject::szGetItemEnumPropertyName(unsigned int, char*, char* name) { return name; }

int OvexObject::nGetEnumMultipleSelection(char*) { return 0; }

unsigned long OvexObject::ulGetItemEnumPropertyMessage(char*) { return 0; }

unsigned long OvexObject::ulGetItemEnumValueFromPropertyMessage(char*) { return 0; }

char* OvexObject::szGetItemStringValueFromPropertyMessage(char*, char* value) { return value; }

void OvexObject::HandlePropertyChange(unsigned int, long) {}

void OvexObject::CheckProximity() {}
