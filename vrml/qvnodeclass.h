#pragma once
// What every node class shares: a class-wide field table, made by the class's first live instance and freed
// with its last, and the getFieldData that returns it. A node class derives from QvNodeClass<Self, Base>,
// where Base is QvNode or the node class it extends, and registers its fields in its constructor.

#include "vrml/qvfield.h"
#include "vrml/qvmfields.h"
#include "vrml/qvnode.h"
#include "vrml/qvsfields.h"

template <class Self, class Base = QvNode>
class QvNodeClass : public Base {
public:
    QvFieldData* getFieldData() const override { return classFields.table(); }
    // The class's table, or null while no instance lives.
    static QvFieldData* classFieldData() { return classFields.table(); }
    static int liveInstances() { return classFields.getInstances(); }

protected:
    QvNodeClass() = default;
    ~QvNodeClass() override { classFields.removeInstance(); }

    static inline QvClassFields classFields;
};
