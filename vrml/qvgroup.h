#pragma once
// QvGroup, the base of every node with children, and QvUnknownNode, which stands for a node of an unknown
// type.

#include "vrml/qvnodeclass.h"

class QvGroup : public QvNodeClass<QvGroup> {
public:
    QvGroup();
    ~QvGroup() override;
    void traverse(QvState* state) override;
    // Fields first (a name that is no field starts the children), then the children.
    bool readInstance(QvInput* in) override;
    virtual QvChildList* getChildren() const;
    virtual bool readChildren(QvInput* in);
    // As readChildren; also hands back the last node read.
    virtual bool readChildrenToEnd(QvInput* in, QvNode*& lastNode);

    QvNode* getChild(int index) const;
    int getNumChildren() const;
};

class QvUnknownNode : public QvGroup {
public:
    QvUnknownNode();
    ~QvUnknownNode() override;
    QvFieldData* getFieldData() const override;
    void traverse(QvState* state) override;

private:
    // A table of its own, always empty.
    QvFieldData* fieldData;
};
