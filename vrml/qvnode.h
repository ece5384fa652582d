#pragma once
// The scene graph's node base QvNode: reference counting, DEF names and the node-name registry, the factory
// of node types, and the recursive-descent node reader with its top-level entry QvReadScene.

#include "vrml/qvstring.h"

#include <string_view>

class QvChildList;
class QvFieldData;
class QvInput;
class QvState;
class QvGroup;

class QvNode {
public:
    virtual ~QvNode();
    virtual QvFieldData* getFieldData() const = 0;
    // Builds the node into the view being loaded.
    virtual void traverse(QvState* state) = 0;
    // Reads the node's body after its opening brace; a field error skips the rest of the body.
    virtual bool readInstance(QvInput* in);

    QvNode(const QvNode&) = delete;
    QvNode& operator=(const QvNode&) = delete;

    void ref() { ++refCount; }
    // Drops a reference; the node is destroyed when none is left.
    void unref();
    int getRefCount() const { return refCount; }

    const QvName& getName() const { return objName; }
    // Names the node; a name that is not a valid DEF name is rebuilt from valid characters ("1 a" -> "_1_a").
    void setName(const QvName& name);

    // Make and release the node-name registry, around every read. Reads can nest: the registry and the name
    // table are released when the outermost read ends.
    static void init();
    static void term();

    // Reads one node, a USE reference or NULL; success with no node when the next token starts no node.
    static bool read(QvInput* in, QvNode*& node);
    // Reads the rest of a node after its first word (a type name or DEF).
    static bool readNode(QvInput* in, QvName& firstWord, QvNode*& node);
    // Runs the before-node hook, counts the node and makes it; an unknown type gives a QvUnknownNode with its
    // body skipped.
    static QvNode* createInstance(QvInput* in, const QvName& typeName);
    // The node for a type name of the factory, or null.
    static QvNode* createNodeOfType(const QvName& typeName);

    // Set by groups only: the children in file order.
    QvChildList* children = nullptr;
    // True for every node type of the factory, false for QvUnknownNode.
    bool isBuiltIn = true;
    // Its type name as the world writes it ("PointSet"), and the line of the world that name was read on, for
    // messages about it when it is built; empty and 0 when unknown.
    std::string_view typeName;
    int line = 0;

protected:
    QvNode() = default;

private:
    void removeName();

    QvName objName;
    int refCount = 0;
};

// Reads every top-level node of the input into the root (made when *root is null). False when the read
// stopped at an error; the nodes read before it stay in the root. Memory that cannot be had ends the read
// with std::bad_alloc, the root left to its owner.
bool QvReadScene(QvInput* in, QvGroup** root);
