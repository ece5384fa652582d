#include "vrml/qvnode.h"

#include "vrml/qvdict.h"
#include "vrml/qverror.h"
#include "vrml/qvgroup.h"
#include "vrml/qvinput.h"
#include "vrml/qvlists.h"
#include "vrml/qvnodes.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace {

// The node-name registry: name (its unique text address) to the list of nodes carrying it.
QvDict* nameRegistry = nullptr;
int activeReads = 0;

void FreeNodeList(std::uintptr_t, void* list)
{
    delete static_cast<QvPtrList*>(list);
}

void FreeRegistry()
{
    if (!nameRegistry)
        return;
    nameRegistry->applyToAll(FreeNodeList);
    delete nameRegistry;
    nameRegistry = nullptr;
}

// Marks a node as being read for as long as its body is read.
class OpenNode {
public:
    OpenNode(QvInput* in, QvNode* node) : in(in) { in->openNode(node); }
    ~OpenNode() { in->closeNode(); }
    OpenNode(const OpenNode&) = delete;
    OpenNode& operator=(const OpenNode&) = delete;

private:
    QvInput* in;
};

using Creator = QvNode* (*)();

template <class T>
QvNode* Make()
{
    return new T;
}

struct FactoryEntry {
    std::string_view typeName;
    Creator create;
};

constexpr FactoryEntry FACTORY[] = {
    {"AsciiText", Make<QvAsciiText>},
    {"AnnotationText", Make<QvAnnotationText>},
    {"Cone", Make<QvCone>},
    {"Coordinate3", Make<QvCoordinate3>},
    {"Cube", Make<QvCube>},
    {"Cylinder", Make<QvCylinder>},
    {"DirectionalLight", Make<QvDirectionalLight>},
    {"FontStyle", Make<QvFontStyle>},
    {"Group", Make<QvGroup>},
    {"IndexedFaceSet", Make<QvIndexedFaceSet>},
    {"IndexedTriangleStripSet", Make<QvIndexedTriangleStripSet>},
    {"IndexedLineSet", Make<QvIndexedLineSet>},
    {"Info", Make<QvInfo>},
    {"LOD", Make<QvLOD>},
    {"BaseColor", Make<QvBaseColor>},
    {"AxisAlignment", Make<QvAxisAlignment>},
    {"Material", Make<QvMaterial>},
    {"MaterialBinding", Make<QvMaterialBinding>},
    {"MatrixTransform", Make<QvMatrixTransform>},
    {"Normal", Make<QvNormal>},
    {"NormalBinding", Make<QvNormalBinding>},
    {"OrthographicCamera", Make<QvOrthographicCamera>},
    {"PerspectiveCamera", Make<QvPerspectiveCamera>},
    {"PointLight", Make<QvPointLight>},
    {"PointSet", Make<QvPointSet>},
    {"Rotation", Make<QvRotation>},
    {"Scale", Make<QvScale>},
    {"Separator", Make<QvSeparator>},
    {"ShapeHints", Make<QvShapeHints>},
    {"Sphere", Make<QvSphere>},
    {"SpotLight", Make<QvSpotLight>},
    {"Sprite", Make<QvSprite>},
    {"Switch", Make<QvSwitch>},
    {"Texture2", Make<QvTexture2>},
    {"Texture2Transform", Make<QvTexture2Transform>},
    {"TextureCoordinate2", Make<QvTextureCoordinate2>},
    {"Transform", Make<QvTransform>},
    {"TransformSeparator", Make<QvTransformSeparator>},
    {"Translation", Make<QvTranslation>},
    {"WWWAnchor", Make<QvWWWAnchor>},
    {"WWWInline", Make<QvWWWInline>},
    {"HUD", Make<QvHUD>},
    {"CollisionDetection", Make<QvCollisionDetection>},
    {"Gravity", Make<QvGravity>},
    {"Blinker", Make<QvBlinker>},
    {"Rotor", Make<QvRotor>},
};

// A valid DEF name starts with a letter or "_" and holds no white space, control character or any of + ' " \ { }.
std::string ValidDefName(std::string_view name)
{
    std::string out;
    if (!name.empty() && !qvchar::is(static_cast<unsigned char>(name[0]), qvchar::DEFSTART))
        out += '_';
    for (char c : name)
        out += qvchar::is(static_cast<unsigned char>(c), qvchar::DEFCHAR) ? c : '_';
    return out;
}

bool IsValidDefName(std::string_view name)
{
    if (name.empty())
        return true;
    if (!qvchar::is(static_cast<unsigned char>(name[0]), qvchar::DEFSTART))
        return false;
    for (char c : name.substr(1)) {
        if (!qvchar::is(static_cast<unsigned char>(c), qvchar::DEFCHAR))
            return false;
    }
    return true;
}

} // namespace

// ---- lifetime, references and names ----

QvNode::~QvNode()
{
    if (!objName.isEmpty())
        removeName();
}

void QvNode::unref()
{
    if (--refCount <= 0)
        delete this;
}

void QvNode::removeName()
{
    void* found = nullptr;
    auto* list = nameRegistry && nameRegistry->find(objName.key(), found) ? static_cast<QvPtrList*>(found) : nullptr;
    int index = list ? list->find(this) : -1;
    if (index < 0) {
        QvPostDebugError("QvNode::removeName", "Name \"%s\" (node %p) is not in dictionary", objName.getString(),
                         static_cast<void*>(this));
    } else {
        list->remove(index);
    }
    objName = QvName();
}

void QvNode::setName(const QvName& name)
{
    if (!objName.isEmpty())
        removeName();
    objName = IsValidDefName(name.view()) ? name : QvName(ValidDefName(name.view()));
    if (objName.isEmpty())
        return;
    if (!nameRegistry)
        nameRegistry = new QvDict(251);
    void* found = nullptr;
    if (!nameRegistry->find(objName.key(), found)) {
        found = new QvPtrList;
        nameRegistry->enter(objName.key(), found);
    }
    static_cast<QvPtrList*>(found)->append(this);
}

void QvNode::init()
{
    ++activeReads;
    QvName::beginRead();
    if (!nameRegistry)
        nameRegistry = new QvDict(251);
}

void QvNode::term()
{
    if (activeReads > 0)
        --activeReads;
    if (activeReads == 0)
        FreeRegistry();
    QvName::endRead();
}

// ---- the factory ----

QvNode* QvNode::createNodeOfType(const QvName& typeName)
{
    std::string_view type = typeName.view();
    for (const FactoryEntry& entry : FACTORY) {
        if (entry.typeName == type) {
            QvNode* node = entry.create();
            node->typeName = entry.typeName;
            return node;
        }
    }
    return nullptr;
}

QvNode* QvNode::createInstance(QvInput* in, const QvName& typeName)
{
    in->beforeNode();
    ++in->nodeCount;
    if (QvNode* node = createNodeOfType(typeName)) {
        node->line = in->getLineNum();
        return node;
    }
    // An unknown type keeps neither fields nor children: its body is skipped up to its closing brace, and
    // whoever listens hears what was left out, at its line.
    const std::string_view type = typeName.view();
    QvPostReadErrorEvenAtEnd(in, "Unknown node type \"%.*s\": skipped", static_cast<int>(type.size()), type.data());
    auto* unknown = new QvUnknownNode;
    in->skipToClosingBrace(true);
    return unknown;
}

// ---- reading ----

bool QvNode::read(QvInput* in, QvNode*& node)
{
    node = nullptr;
    QvName word;
    if (!in->read(word, true))
        return in->isReadable();
    if (word.isEmpty() || word.view() == "NULL")
        return true;
    if (word.view() != "USE")
        return readNode(in, word, node);
    QvName refName;
    if (!in->read(refName, false)) {
        if (in->endsInsideNode())
            return true;
        QvPostReadError(in, "Premature end of file after USE");
        return false;
    }
    QvNode* found = in->findReference(refName);
    // A node still being read cannot be used inside itself: that would make the tree a cycle.
    if (!found || in->isOpen(found)) {
        QvPostReadError(in, "Unknown reference \"%s\"", refName.getString());
        // A name cut short with the world ends no more than the world does: it is left out, untold.
        return in->endsInsideNode();
    }
    node = found;
    return true;
}

bool QvNode::readNode(QvInput* in, QvName& firstWord, QvNode*& node)
{
    node = nullptr;
    bool ok = true;
    bool flush = false;
    bool named = false;
    QvName refName;
    if (firstWord.view() == "DEF") {
        named = true;
        if (!in->read(refName, false) || !in->read(firstWord, true)) {
            QvPostReadError(in, "Premature end of file after DEF");
            ok = false;
        } else if (refName.isEmpty()) {
            QvPostReadError(in, "No name given after DEF");
            ok = false;
        } else if (firstWord.isEmpty()) {
            QvPostReadError(in, "Invalid definition of %s", refName.getString());
            ok = false;
        }
    }
    char c;
    if (ok) {
        if (!in->read(c)) {
            QvPostReadError(in, "Expected '%c'; got EOF", '{');
            ok = false;
        } else if (c != '{') {
            QvPostReadError(in, "Expected '%c'; got '%s'", '{', QvQuotedChar(c).c_str());
            ok = false;
        }
    }
    // A node whose start the world's end cut short, inside other nodes, is left out untold: the end is told once.
    if (!ok && in->endsInsideNode())
        return true;
    std::unique_ptr<QvNode> made;
    if (ok && in->openDepth() >= QV_MAX_NODE_DEPTH) {
        QvPostReadErrorEvenAtEnd(in, "Nodes nested deeper than %d", QV_MAX_NODE_DEPTH);
        ok = false;
        flush = true;
    } else if (ok) {
        made.reset(createInstance(in, firstWord));
        if (named)
            in->addReference(refName, made.get());
        OpenNode open(in, made.get());
        if (!made->readInstance(in)) {
            ok = false;
            flush = true;
        }
    }
    if (ok) {
        if (!in->read(c)) {
            // The world ends inside this node: it is kept as if closed here, with the nodes around it.
            in->noteOpenAtEnd(in->openDepth() + 1);
        } else if (c != '}') {
            QvPostReadError(in, "Expected '%c'; got '%s'", '}', QvQuotedChar(c).c_str());
            // A stray character at the very end, inside other nodes, is a word cut short: it is left out.
            if (in->endsInsideNode())
                in->noteOpenAtEnd(in->openDepth() + 1);
            else
                ok = false;
        }
    }
    if (!ok && flush)
        in->skipToClosingBrace(false);
    if (!ok && made) {
        // The failed node is destroyed. Its DEF name, and those of nodes inside it, must not be found again;
        // a failure ends the whole read, so every reference of the read is dropped.
        in->clearReferences();
        return false;
    }
    node = made.release();
    return ok;
}

bool QvNode::readInstance(QvInput* in)
{
    if (!getFieldData()->read(in, this, true)) {
        // A bad field costs only the rest of this body: the node keeps what was read and reading goes on.
        in->skipToClosingBrace(true);
    }
    return true;
}

bool QvReadScene(QvInput* in, QvGroup** root)
{
    if (!*root)
        *root = new QvGroup;
    QvNode* last = nullptr;
    bool ok;
    try {
        ok = (*root)->readChildrenToEnd(in, last);
    } catch (const std::bad_alloc&) {
        // Running out of memory is no fault of the world: the read ends, and so does whatever asked for it.
        in->clearReferences();
        throw;
    }
    if (const int open = in->getOpenAtEnd(); open > 0) {
        QvPostReadError(in, "the world ends before %d node%s closed ('}' missing): %s", open,
                        open == 1 ? " is" : "s are", kQvCutReadShown);
    }
    // What stopped the read at the top level and is no node (a stray brace, a number, the break after a "NULL")
    // ends it; the character is quoted escaped, so that a line break does not break the message's line.
    if (ok && !in->eof()) {
        char c;
        in->get(c);
        QvPostReadError(in, "Extra characters ('%s') found in input", QvQuotedChar(c).c_str());
        return false;
    }
    return ok;
}
