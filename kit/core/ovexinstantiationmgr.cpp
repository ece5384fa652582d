/*
 * Turns a class id or a type name into a new kit object. NewObject resolves id 0 through the name
 * table and sends message handlers to NewMessageHandler. It maps some ids to the class that
 * implements them, then tries a registered creator before falling back to the kit's own file
 * container, kit control, container or plain object. NewObjectEx routes 3D nodes through node
 * creators and stamps the extended id on the result. Objects that NewObject makes, other than
 * message handlers, get their icon loaded as the last step when the parent shows its children in a
 * window.
 */
#include "kit/core/ovexinstantiationmgr.h"

#include "kit/containers/kitcontrols.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexmessagehandler.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexfilecontainer.h"
#include "kit/core/ovexobject.h"

#include <array>
#include <new>

namespace {

// One row of the name table: a name compared without regard to case, and the class id it yields.
struct TypeNameEntry {
    std::string_view name;
    int classId;
};

// Searched in this order; the first name that matches gives the id.
constexpr std::array kTypeNames{
    TypeNameEntry{"OvexContainer", CID_CONTAINER},
    TypeNameEntry{"Ovex3DContainer", CID_3DCONTAINER},
    TypeNameEntry{"Ovex3DObject", CID_3DOBJECT},
    TypeNameEntry{"OvexFileContainer", CID_FILECONTAINER},
    TypeNameEntry{"OvexFileDirectory", CID_FILEDIRECTORY},
    TypeNameEntry{"OvexFileProgram", CID_FILEPROGRAM},
    TypeNameEntry{"OvexFileDocument", CID_FILEDOCUMENT},
    TypeNameEntry{"OvexFileData", CID_FILEDATA},
    TypeNameEntry{"OvexButton", CID_BUTTON},
    TypeNameEntry{"OvexPushButton", CID_PUSHBUTTON},
    TypeNameEntry{"OvexDivider", CID_DIVIDER},
    TypeNameEntry{"OvexControlPoint", CID_CONTROLPOINT},
    TypeNameEntry{"OvexHotSpot", CID_HOTSPOT},
    TypeNameEntry{"OvexEditField", CID_EDITFIELD},
    TypeNameEntry{"OvexTextFrame", CID_TEXTFRAME},
    TypeNameEntry{"OvexStaticText", CID_STATICTEXT},
    TypeNameEntry{"OvexStaticBox", CID_STATICBOX},
    TypeNameEntry{"OvexCheckBox", CID_CHECKBOX},
    TypeNameEntry{"OvexRadioButton", CID_RADIOBUTTON},
    TypeNameEntry{"OvexTitleBar", CID_TITLEBAR},
    TypeNameEntry{"OvexToolBar", CID_TOOLBAR},
    TypeNameEntry{"OvexNotebook", CID_NOTEBOOK},
    TypeNameEntry{"OvexManipulator", CID_MANIPULATOR},
    TypeNameEntry{"OvexTrashCan", CID_TRASHCAN},
    TypeNameEntry{"OvexPrinter", CID_PRINTER},
    TypeNameEntry{"OvexEditToggle", CID_EDITTOGGLE},
    TypeNameEntry{"OvexAttribute", CID_ATTRIBUTE},
    TypeNameEntry{"OvexImageView", CID_IMAGEVIEW},
    TypeNameEntry{"OvexProperty", CID_PROPERTY},
    TypeNameEntry{"OvexPropertyString", CID_PROPERTYSTRING},
    TypeNameEntry{"OvexPropertyValue", CID_PROPERTYVALUE},
    TypeNameEntry{"OvexPropertyEnum", CID_PROPERTYENUM},
    TypeNameEntry{"OvexPropertyEnumObject", CID_PROPERTYENUMOBJECT},
    TypeNameEntry{"edit", CID_WINDOWSCONTROL},
    TypeNameEntry{"button", CID_WINDOWSCONTROL},
    TypeNameEntry{"listbox", CID_WINDOWSCONTROL},
    TypeNameEntry{"combobox", CID_WINDOWSCONTROL},
    TypeNameEntry{"scrollbar", CID_WINDOWSCONTROL},
    TypeNameEntry{"static", CID_WINDOWSCONTROL},
    TypeNameEntry{"OvexURL", CID_URL},
};

// Ids that are made as another class: the 3D object variants 3-7 and the file containers 259 and 260.
int ImplementingClassID(int classId)
{
    // Ids 3 through 7 are all built as the 3D object class: the creator and constructors receive
    // CID_3DOBJECT rather than the id the caller asked for.
    if (classId >= 3 && classId <= 7)
        return CID_3DOBJECT;
    if (classId == 259 || classId == 260)
        return CID_FILECONTAINER;
    return classId;
}

// Loads the object's icon when it lands in a container that shows its children in a window.
void AssignImageInWindow(OvexObject* object, OvexContainer* parent)
{
    // Both a null object from a failed creation and a null parent are passed over, so callers need
    // not check before calling.
    if (object != nullptr && parent != nullptr && parent->nGetWindowType() != 0)
        object->AssignImage();
}

} // namespace

int ClassIDFromTypeName(std::string_view typeName)
{
    // Linear scan in table order. Example: "OVEXBUTTON" matches the "OvexButton" row and gives
    // CID_BUTTON, and the four lower-case control names all give CID_WINDOWSCONTROL.
    for (const TypeNameEntry& entry : kTypeNames)
        if (kittext::EqualsNoCase(entry.name, typeName))
            return entry.classId;
    // A name with no row, the empty view included, gives CID_OBJECT, so NewObject then makes a
    // plain object.
    return CID_OBJECT;
}

OvexInstantiationMgr::OvexInstantiationMgr(OvexSessionMgr* mgr) : OvexSession(mgr) {}

OvexObject* OvexInstantiationMgr::NewObject(int classId, const char* typeName, OvexContainer* parent,
                                            OvexObject* after)
{
    // Only 0 triggers the name lookup; any other id is used as given, even when `typeName` names
    // another class.
    if (classId == 0)
        classId = ClassIDFromTypeName(kittext::View(typeName));
    // Handlers are checked before the id remapping and return early, so the icon step at the end
    // of this method does not run for them.
    if (classId == CID_MESSAGEHANDLER)
        return NewMessageHandler(typeName, parent, after);

    // Example: classId 5 becomes CID_3DOBJECT, 259 becomes CID_FILECONTAINER, and CID_BUTTON stays
    // CID_BUTTON.
    const int madeAs = ImplementingClassID(classId);
    OvexObject* object = nullptr;
    // A creator registered for an id takes precedence over every built-in branch below, so
    // registering one replaces the kit's own construction of that class.
    if (OvexObjectCreator creator = ovexkit::FindClassCreator(madeAs))
        object = creator(madeAs, typeName, parent, after, pGetSessionMgr());
    else if (madeAs == CID_FILECONTAINER)
        object = new (std::nothrow) OvexFileContainer(static_cast<unsigned>(madeAs), parent, after, pGetSessionMgr());
    else if (IsKitControlClassID(madeAs))
        object = NewKitControl(madeAs, typeName, parent, after, pGetSessionMgr());
    else if (madeAs == CID_CONTAINER || madeAs == CID_3DCONTAINER)
        // Without the 3D layer a 3D view is an empty container: callers treat the result as a container.
        object = new (std::nothrow) OvexContainer(static_cast<unsigned>(madeAs), parent, after, pGetSessionMgr());
    else
        object = new (std::nothrow) OvexObject(static_cast<unsigned>(madeAs), parent, after, pGetSessionMgr());

    // Runs after every branch, including one that produced null.
    AssignImageInWindow(object, parent);
    return object;
}

OvexObject* OvexInstantiationMgr::NewObjectEx(int classId, const char* typeName, OvexContainer* parent,
                                              OvexObject* after, unsigned long classIdEx)
{
    // Every id other than CID_3DNODE is forwarded unchanged, and `classIdEx` is then ignored.
    if (classId != CID_3DNODE)
        return NewObject(classId, typeName, parent, after);

    OvexObject* object = nullptr;
    // Node creators are looked up by the extended id, not by `classId`.
    if (OvexObjectCreator creator = ovexkit::FindNodeCreator(classIdEx)) {
        object = creator(CID_3DNODE, typeName, parent, after, pGetSessionMgr());
        AssignImageInWindow(object, parent);
    } else {
        // NewObject has already loaded the icon where one is wanted.
        object = NewObject(0, typeName, parent, after);
    }
    // A null result from either path stops here, so the extended id is set only on an object that
    // exists.
    if (object == nullptr)
        return nullptr;
    // The fallback object, made under whatever class its type name gives, is still stamped with
    // `classIdEx`.
    object->ulSetClassIDEx(classIdEx);
    return object;
}

OvexObject* OvexInstantiationMgr::NewMessageHandler(const char* handlerType, OvexContainer* parent,
                                                    OvexObject* after)
{
    // Two registry lookups are made: first the named handler type, then the plain handler's
    // creator.
    if (OvexObjectCreator creator = ovexkit::FindHandlerCreator(kittext::View(handlerType)))
        return creator(CID_MESSAGEHANDLER, handlerType, parent, after, pGetSessionMgr());
    // A handler of no known type: the plain handler.
    if (OvexObjectCreator plain = ovexkit::FindHandlerCreator(""))
        return plain(CID_MESSAGEHANDLER, handlerType, parent, after, pGetSessionMgr());
    // The kit's own handler class is made only when neither lookup finds a creator; the result is
    // null if allocation fails.
    return new (std::nothrow) OvexMessageHandler(CID_MESSAGEHANDLER, parent, after, pGetSessionMgr());
}
