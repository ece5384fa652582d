// The class factory: type names and class ids, the classes other libraries register, 3D nodes and
// message handlers.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexmessagehandler.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A registered class stands for one of another library (a 3D object, a node, a handler): it records what
// it was asked for.
class Registered : public OvexObject {
public:
    Registered(int classId, const char* typeName, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
        : OvexObject(static_cast<unsigned>(classId), parent, after, mgr), asked(typeName != nullptr ? typeName : "")
    {
    }
    std::string asked;
};

OvexObject* MakeRegistered(int classId, const char* typeName, OvexContainer* parent, OvexObject* after,
                           OvexSessionMgr* mgr)
{
    return new Registered(classId, typeName, parent, after, mgr);
}

class Factory : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeHandleArray();
        root = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    }
    void TearDown() override
    {
        root.reset();
        for (int id : {CID_3DOBJECT, CID_WINDOWSCONTROL})
            ovexkit::RegisterClassCreator(id, nullptr);
        ovexkit::RegisterNodeCreator(CIDEX_CAMERA, nullptr);
        ovexkit::RegisterHandlerCreator("OVEXCHAT", nullptr);
        DeleteHandleArray();
    }

    OvexSessionMgr session;
    OvexInstantiationMgr factory{&session};
    std::unique_ptr<OvexContainer> root;
};

TEST(FactoryNames, TypeNamesGiveTheirClassIdsWithoutRegardToCase)
{
    struct Case {
        const char* name;
        int classId;
    };
    const Case cases[] = {
        {"OvexContainer", CID_CONTAINER},     {"ovexcontainer", CID_CONTAINER},     {"OVEX3DCONTAINER", CID_3DCONTAINER},
        {"Ovex3DObject", CID_3DOBJECT},       {"OvexFileContainer", CID_FILECONTAINER},
        {"OvexPushButton", CID_PUSHBUTTON},   {"OvexDivider", CID_DIVIDER},         {"OvexToolBar", CID_TOOLBAR},
        {"OvexPropertyEnumObject", CID_PROPERTYENUMOBJECT},                         {"OvexURL", CID_URL},
        {"Button", CID_WINDOWSCONTROL},       {"EDIT", CID_WINDOWSCONTROL},         {"static", CID_WINDOWSCONTROL},
        {"Unknown", CID_OBJECT},              {"", CID_OBJECT},                     {"OvexContainerX", CID_OBJECT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassIDFromTypeName(c.name), c.classId) << c.name;
}

TEST_F(Factory, ObjectsByNameAndIdAreLinkedIntoTheirParent)
{
    OvexObject* container = factory.NewObject(0, "ovexcontainer", root.get(), nullptr);
    ASSERT_NE(dynamic_cast<OvexContainer*>(container), nullptr);
    EXPECT_EQ(container->nGetClassID(), CID_CONTAINER);
    EXPECT_EQ(container->pGetParentContainer(), root.get());

    OvexObject* unknown = factory.NewObject(0, "Unknown", root.get(), nullptr);
    EXPECT_EQ(unknown->nGetClassID(), CID_OBJECT);
    EXPECT_EQ(dynamic_cast<OvexContainer*>(unknown), nullptr);
    EXPECT_EQ(unknown->pGetPreviousSibling(), container);

    // Ids without a class of their own give plain objects that keep the id; 259 and 260 are file
    // containers of id 261; a null type name with id 0 is a plain object, not a crash.
    EXPECT_EQ(factory.NewObject(CID_FILE, nullptr, root.get(), nullptr)->nGetClassID(), CID_FILE);
    EXPECT_EQ(factory.NewObject(260, nullptr, root.get(), nullptr)->nGetClassID(), CID_FILECONTAINER);
    EXPECT_EQ(factory.NewObject(4242, nullptr, root.get(), nullptr)->nGetClassID(), 4242);
    EXPECT_EQ(factory.NewObject(0, nullptr, root.get(), nullptr)->nGetClassID(), CID_OBJECT);
    // Without the 3D layer a 3D view is an empty container.
    EXPECT_NE(dynamic_cast<OvexContainer*>(factory.NewObject(CID_3DCONTAINER, nullptr, root.get(), nullptr)), nullptr);
}

TEST_F(Factory, RegisteredClassesAreMadeByTheirLibrarysCreator)
{
    ovexkit::RegisterClassCreator(CID_3DOBJECT, MakeRegistered);
    ovexkit::RegisterClassCreator(CID_WINDOWSCONTROL, MakeRegistered);

    // The 3D object variants 3-7 are 3D objects of id 1.
    auto* object = dynamic_cast<Registered*>(factory.NewObject(5, nullptr, root.get(), nullptr));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->nGetClassID(), CID_3DOBJECT);

    // "Button" is a wrapped Windows control that keeps the name as its Windows class.
    auto* control = dynamic_cast<Registered*>(factory.NewObject(0, "Button", root.get(), nullptr));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->nGetClassID(), CID_WINDOWSCONTROL);
    EXPECT_EQ(control->asked, "Button");

    // A node of no registered extended id is made by type name and carries the extended id.
    auto* byName = dynamic_cast<Registered*>(factory.NewObjectEx(CID_3DNODE, "Ovex3DObject", root.get(), nullptr, 8));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->nGetClassID(), CID_3DOBJECT);
    EXPECT_EQ(byName->ulGetClassIDEx(), 8u);
}

TEST_F(Factory, ExtendedIdsOnlyCountForThreeDNodes)
{
    OvexObject* container = factory.NewObjectEx(CID_CONTAINER, nullptr, root.get(), nullptr, CIDEX_SCENE);
    ASSERT_NE(dynamic_cast<OvexContainer*>(container), nullptr);
    EXPECT_EQ(container->ulGetClassIDEx(), 0u);

    ovexkit::RegisterNodeCreator(CIDEX_CAMERA, MakeRegistered);
    auto* camera = dynamic_cast<Registered*>(factory.NewObjectEx(CID_3DNODE, "x", root.get(), nullptr, CIDEX_CAMERA));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->nGetClassID(), CID_3DNODE);
    EXPECT_EQ(camera->ulGetClassIDEx(), CIDEX_CAMERA);
}

TEST_F(Factory, HandlersByTypeNameWithoutRegardToCase)
{
    ovexkit::RegisterHandlerCreator("OVEXCHAT", MakeRegistered);
    auto* chat = dynamic_cast<Registered*>(factory.NewObject(CID_MESSAGEHANDLER, "ovexchat", root.get(), nullptr));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->nGetClassID(), CID_MESSAGEHANDLER);

    // Unknown and missing types give the plain handler, which passes on what it does not handle instead of
    // taking every broadcast.
    for (const char* type : {"xyz", static_cast<const char*>(nullptr)}) {
        auto* plain = dynamic_cast<OvexMessageHandler*>(factory.NewMessageHandler(type, root.get(), nullptr));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->nGetClassID(), CID_MESSAGEHANDLER);
        EXPECT_NE(plain->MessageProc(nullptr, WM_COMMAND, 0, 0), 0);
    }
}

} // namespace
