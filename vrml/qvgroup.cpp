/*
 * Reads a group node: first its fields through the class table with unknown names allowed, then
 * child nodes until QvNode::read returns none. Each child is appended to the owned child list.
 * QvUnknownNode gets a table of its own, so every name in its body either starts a child or is
 * reported and skipped.
 */
#include "vrml/qvgroup.h"

#include "vrml/qvinput.h"
#include "vrml/qvlists.h"

// ---- QvGroup ----

QvGroup::QvGroup()
{
    children = new QvChildList;
    QvFieldRegistrar fields(classFields, this);
}

QvGroup::~QvGroup()
{
    delete children;
    children = nullptr;
}

bool QvGroup::readInstance(QvInput* in)
{
    // A failed field read is accepted only when nothing but whitespace remains in the input;
    // anywhere else it fails the group.
    if (!getFieldData()->read(in, this, false)) {
        // A field the world's end cut short ends the group with the world: it is kept as if closed there.
        return in->skipWhiteSpace() && in->eof();
    }
    return readChildren(in);
}

QvChildList* QvGroup::getChildren() const
{
    return children;
}

bool QvGroup::readChildren(QvInput* in)
{
    QvNode* last = nullptr;
    return readChildrenToEnd(in, last);
}

bool QvGroup::readChildrenToEnd(QvInput* in, QvNode*& lastNode)
{
    lastNode = nullptr;
    for (;;) {
        QvNode* child = nullptr;
        if (!QvNode::read(in, child))
            return false;
        // A successful read that yields no node ends the list.
        if (!child)
            return true;
        children->append(child);
        lastNode = child;
    }
}

QvNode* QvGroup::getChild(int index) const
{
    // An index out of range gives null.
    return index >= 0 && index < children->getLength() ? (*children)[index] : nullptr;
}

int QvGroup::getNumChildren() const
{
    return children->getLength();
}

// ---- QvUnknownNode ----

QvUnknownNode::QvUnknownNode() : fieldData(new QvFieldData)
{
    isBuiltIn = false;
}

QvUnknownNode::~QvUnknownNode()
{
    delete fieldData;
}

QvFieldData* QvUnknownNode::getFieldData() const
{
    return fieldData;
}
