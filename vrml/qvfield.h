#pragma once
// Fields of VRML nodes: the base QvField, the single-value and multi-value families, and the per-class field
// table QvFieldData through which a node's fields are found by name.

#include "vrml/qvlists.h"
#include "vrml/qvstring.h"

#include <cstddef>
#include <cstdint>

class QvInput;
class QvNode;

class QvField {
public:
    virtual ~QvField() = default;
    // Reads one complete value in the syntax of the type.
    virtual bool readValue(QvInput* in) = 0;

    QvField(const QvField&) = delete;
    QvField& operator=(const QvField&) = delete;

    // Records the owning node and marks the field as holding its default.
    void setContainer(QvNode* node);
    QvNode* getContainer() const { return container; }

    // True while no value was read, or when the file marked the field with "~".
    bool isDefault() const { return (flags & DEFAULT) != 0; }
    // True when the file marked the value with "~".
    bool isIgnored() const { return (flags & IGNORED) != 0; }
    void setDefault(bool on) { flags = on ? flags | DEFAULT : flags & ~DEFAULT; }

    // Reads the field's value with its marks; `name` is for the error message.
    bool read(QvInput* in, const QvName& name);

protected:
    QvField() = default;

private:
    static constexpr std::uint32_t DEFAULT = 0x1;
    static constexpr std::uint32_t IGNORED = 0x2;

    std::uint32_t flags = DEFAULT;
    QvNode* container = nullptr;
};

class QvSField : public QvField {
protected:
    QvSField() = default;
};

class QvMField : public QvField {
public:
    ~QvMField() override = default;
    // One value, or a bracketed list "[a, b, c]" with an optional comma after the last value.
    bool readValue(QvInput* in) override;
    // Sizes the field to `n` values unless it already has that many.
    virtual void makeRoom(int n);
    // Sizes the field to `n` values; new values are zero.
    virtual void allocValues(int n) = 0;
    virtual bool read1Value(QvInput* in, int index) = 0;

    int getNum() const { return num; }

    // Number of values, and the room allocated for them.
    int num = 0;
    int maxNum = 0;

protected:
    QvMField() = default;
};

// The table of a node class: its fields by name and offset, and its enumerations by type name.
struct QvFieldEntry {
    QvName name;
    std::ptrdiff_t offset = 0;
};

struct QvEnumEntry {
    static constexpr int GROWTH = 6;

    explicit QvEnumEntry(const QvName& typeName) : typeName(typeName) {}
    ~QvEnumEntry();
    QvEnumEntry(const QvEnumEntry&) = delete;
    QvEnumEntry& operator=(const QvEnumEntry&) = delete;

    void add(const QvName& name, int value);

    QvName typeName;
    int num = 0;
    int arraySize = 0;
    int* vals = nullptr;
    QvName* names = nullptr;
};

class QvFieldData {
public:
    QvFieldData() = default;
    ~QvFieldData();
    QvFieldData(const QvFieldData&) = delete;
    QvFieldData& operator=(const QvFieldData&) = delete;

    void addField(const QvNode* node, const char* name, const QvField* field);
    void addEnumValue(const char* typeName, const char* valueName, int value);
    // The enumeration's arrays (owned by the table), or 0 and nulls when the type name is unknown.
    void getEnumData(const char* typeName, int& num, const int*& values, const QvName*& names) const;

    int getNumFields() const { return fields.getLength(); }
    const QvName& getFieldName(int index) const { return entry(index)->name; }
    QvField* getField(const QvNode* node, int index) const;
    // The index of the field with that name, or -1.
    int findField(const QvName& name) const;

    // Reads a node's field list. A name that is not a field fails the read when `unknownIsError`; otherwise
    // (groups) a name that starts a node is put back to be read as the first child, and any other is
    // reported and passed over with its value.
    bool read(QvInput* in, QvNode* node, bool unknownIsError = true) const;

private:
    const QvFieldEntry* entry(int index) const { return static_cast<const QvFieldEntry*>(fields[index]); }

    QvPtrList fields;
    QvPtrList enums;
};

// The field table of one node class: made by the class's first live instance, freed with its last.
class QvClassFields {
public:
    QvFieldData* table() const { return data; }
    // Counts a new instance; true when the table is new and its fields must be registered.
    bool addInstance();
    void removeInstance();
    int getInstances() const { return instances; }

private:
    QvFieldData* data = nullptr;
    int instances = 0;
};

class QvSFEnum;

// Registers a node's fields and enumerations in its class table (once per table) and binds the fields to
// the node, in a node constructor.
class QvFieldRegistrar {
public:
    QvFieldRegistrar(QvClassFields& fields, QvNode* node);

    void field(const char* name, QvField& field);
    void enumValue(const char* typeName, const char* valueName, int value);
    void bindEnum(QvSFEnum& field, const char* typeName);

private:
    QvFieldData* data;
    QvNode* node;
    bool isNew;
};
