/*
 * Keeps process-wide registries of creator functions that other libraries fill in when they load:
 * object creators keyed by class id, by extended 3D node class id and by handler-type name, plus
 * single slots for the extension manager, the OLE manager's creator and deleter, the shape-path
 * setter and the viewpoint jump. Each Register call overwrites the previous entry, and each Find
 * call returns the current one or null, so the kit calls whichever creator was registered last.
 */
#include "kit/core/ovexcreators.h"

#include "kit/core/kittext.h"

#include <map>
#include <string>

namespace {

// Function-local tables: libraries register from their static initialisers, which may run before any
// static of this file would be ready.
std::map<int, OvexObjectCreator>& ClassCreators()
{
    // Built on first call, so a registration made from another library's static initialiser always
    // finds the table ready.
    static std::map<int, OvexObjectCreator> table;
    return table;
}

std::map<unsigned long, OvexObjectCreator>& NodeCreators()
{
    static std::map<unsigned long, OvexObjectCreator> table;
    return table;
}

// Keyed by the upper-cased handler type.
std::map<std::string, OvexObjectCreator>& HandlerCreators()
{
    static std::map<std::string, OvexObjectCreator> table;
    return table;
}

// Upper-cases each character through kittext, so "ovexchat" and "OVEXCHAT" land on the same key;
// the empty name stays the empty key.
std::string UpperKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        c = kittext::ToUpper(c);
    return key;
}

template <typename Map, typename Key>
void Store(Map& table, const Key& key, OvexObjectCreator creator)
{
    // A null creator removes the entry instead of storing null; erasing a key that is absent does
    // nothing.
    if (creator != nullptr)
        table[key] = creator;
    else
        table.erase(key);
}

template <typename Map, typename Key>
OvexObjectCreator Lookup(const Map& table, const Key& key)
{
    const auto found = table.find(key);
    // An id or name that was never registered, or was removed, gives null.
    return found != table.end() ? found->second : nullptr;
}

// Plain pointers that are constant-initialised to null, so they are set before any dynamic
// initialiser and, unlike the maps, need no function-local wrapper.
OvexExtensionMgrCreator extensionMgrCreator = nullptr;
OvexOLEMgrCreator oleMgrCreator = nullptr;
OvexOLEMgrDeleter oleMgrDeleter = nullptr;
OvexShapePathSetter shapePathSetter = nullptr;
OvexViewPointJump viewPointJump = nullptr;

} // namespace

namespace ovexkit {

void RegisterClassCreator(int classId, OvexObjectCreator creator) { Store(ClassCreators(), classId, creator); }
OvexObjectCreator FindClassCreator(int classId) { return Lookup(ClassCreators(), classId); }

void RegisterNodeCreator(unsigned long classIdEx, OvexObjectCreator creator)
{
    Store(NodeCreators(), classIdEx, creator);
}
OvexObjectCreator FindNodeCreator(unsigned long classIdEx) { return Lookup(NodeCreators(), classIdEx); }

void RegisterHandlerCreator(std::string_view handlerType, OvexObjectCreator creator)
{
    Store(HandlerCreators(), UpperKey(handlerType), creator);
}
OvexObjectCreator FindHandlerCreator(std::string_view handlerType)
{
    return Lookup(HandlerCreators(), UpperKey(handlerType));
}

void RegisterExtensionMgrCreator(OvexExtensionMgrCreator creator) { extensionMgrCreator = creator; }
OvexExtensionMgrCreator FindExtensionMgrCreator() { return extensionMgrCreator; }
// The creator and deleter are stored as a pair, so the deleter always matches the library whose
// creator made the manager.
void RegisterOLEMgrCreator(OvexOLEMgrCreator creator, OvexOLEMgrDeleter deleter)
{
    oleMgrCreator = creator;
    oleMgrDeleter = deleter;
}
OvexOLEMgrCreator FindOLEMgrCreator() { return oleMgrCreator; }
OvexOLEMgrDeleter FindOLEMgrDeleter() { return oleMgrDeleter; }
void RegisterShapePathSetter(OvexShapePathSetter setter) { shapePathSetter = setter; }
OvexShapePathSetter FindShapePathSetter() { return shapePathSetter; }
void RegisterViewPointJump(OvexViewPointJump jump) { viewPointJump = jump; }
OvexViewPointJump FindViewPointJump() { return viewPointJump; }

} // namespace ovexkit
