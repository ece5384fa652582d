/*
 * Reads the fields of VRML nodes and keeps one field table per node class. In a node's
 * constructor, QvFieldRegistrar records each field's name and its byte offset from the node, but
 * only for the class's first live instance; every instance binds its own fields to itself.
 * QvFieldData::read reads names from the input and finds each one in the table. It locates the
 * field in the given node by adding the stored offset, then calls QvField::read, which handles the
 * "~" marks around the type's readValue. Multi-value fields read a bracketed list one value at a
 * time through read1Value and makeRoom.
 */
#include "vrml/qvfield.h"

#include "vrml/qverror.h"
#include "vrml/qvinput.h"
#include "vrml/qvsfields.h"

#include <algorithm>
#include <string_view>

namespace {

// Strips characters of class WHITE from both ends; a null pointer gives an empty view. The view
// points into `text`, so " range " gives "range" without copying.
std::string_view Trimmed(const char* text)
{
    std::string_view s(text ? text : "");
    while (!s.empty() && qvchar::is(static_cast<unsigned char>(s.front()), qvchar::WHITE))
        s.remove_prefix(1);
    while (!s.empty() && qvchar::is(static_cast<unsigned char>(s.back()), qvchar::WHITE))
        s.remove_suffix(1);
    return s;
}

// A character that can open a number: a digit, a sign, or '.' as in ".5".
bool StartsNumber(int c) { return qvchar::is(c, qvchar::DIGIT) || c == '-' || c == '+' || c == '.'; }

// Takes characters up to the closing character that matches the opening one just taken, with strings
// and comments read whole.
void SkipBracketed(QvInput* in, char open, char close)
{
    // Starts at 1 because the caller has already taken the opening character. Tracing "[1 [2] 3]"
    // after the first '[': the inner '[' raises depth to 2, its ']' lowers it to 1, and the last
    // ']' reaches 0 and ends the loop.
    int depth = 1;
    char c;
    while (depth > 0 && in->read(c)) {
        if (c == '"') {
            // The quote goes back so that read(QvString) takes the whole quoted string, which
            // keeps a bracket inside a string from changing the depth.
            in->putBack(c);
            QvString text;
            in->read(text);
        } else if (c == open) {
            ++depth;
        } else if (c == close) {
            --depth;
        }
    }
}

// Takes the value of a field the node does not have: a bracketed list, a string, a run of numbers, or a
// word (with further words joined by '|'). A word followed by an opening brace starts a node, not a value,
// and is left to be read.
void SkipUnknownValue(QvInput* in)
{
    // Nothing is taken when skipWhiteSpace reports false.
    if (!in->skipWhiteSpace())
        return;
    const int first = in->peek();
    if (first == '[' || first == '(') {
        in->next();
        SkipBracketed(in, static_cast<char>(first), first == '[' ? ']' : ')');
    } else if (first == '"') {
        QvString text;
        in->read(text);
    } else if (StartsNumber(first)) {
        // Takes each token that opens like a number and any comma after it. For "1, 2 3 next" it
        // takes "1", the comma, "2" and "3", then stops and leaves "next" to be read.
        while (StartsNumber(in->peek())) {
            // A token ends at whitespace, at any of { } [ ] " # or a comma, or where peek gives a
            // negative value.
            for (int c = in->peek(); c >= 0 && !qvchar::is(c, qvchar::WHITE) && std::string_view("{}[]\"#,").find(static_cast<char>(c)) == std::string_view::npos; c = in->peek())
                in->next();
            if (in->peek() == ',')
                in->next();
            if (!in->skipWhiteSpace())
                return;
        }
    } else if (qvchar::is(first, qvchar::IDSTART)) {
        QvName word;
        in->read(word, true);
        // A value such as "A | B" is taken whole, one word after each '|'.
        while (in->skipWhiteSpace() && in->peek() == '|') {
            in->next();
            in->read(word, true);
        }
        if (in->peek() == '{')
            in->putBack(word.view());
    }
}

// In a group, a name that starts a child node rather than naming a field: a reference, a definition, or a
// type name followed by its opening brace.
bool StartsChild(QvInput* in, const QvName& name)
{
    const std::string_view word = name.view();
    // These three words open a child whatever follows them; any other word opens one only when its
    // next non-white character is '{'.
    if (word == "DEF" || word == "USE" || word == "NULL")
        return true;
    return in->skipWhiteSpace() && in->peek() == '{';
}

} // namespace

// ---- QvField ----

void QvField::setContainer(QvNode* node)
{
    container = node;
    // Binding to a node also resets the field to its default state, so a node's fields start as
    // defaults until a value is read.
    flags |= DEFAULT;
}

bool QvField::read(QvInput* in, const QvName& name)
{
    // Cleared first. A "~" in place of a value then marks the field both DEFAULT and IGNORED and
    // reads no value at all.
    setDefault(false);
    char c;
    bool got = in->read(c);
    if (got && c == '~') {
        flags |= DEFAULT | IGNORED;
        return true;
    }
    // Cleared so that a mark left by an earlier read does not carry over to this value.
    flags &= ~IGNORED;
    if (got)
        in->putBack(c);
    if (!readValue(in)) {
        QvPostReadError(in, "Couldn't read value for field \"%s\"", name.getString());
        return false;
    }
    // End of input right after the value still counts as success. A "~" after the value sets
    // IGNORED but leaves DEFAULT cleared, so "on TRUE ~" gives isIgnored() true and isDefault()
    // false.
    if (!in->read(c))
        return true;
    if (c == '~')
        flags |= IGNORED;
    else
        in->putBack(c);
    return true;
}

// ---- QvMField ----

void QvMField::makeRoom(int n)
{
    // Reallocates only when the count changes, so reading the same number of values keeps the same
    // storage.
    if (n != num)
        allocValues(n);
}

bool QvMField::readValue(QvInput* in)
{
    char c;
    bool got = in->read(c);
    // Without '[' the field becomes exactly one value, held at index 0.
    if (!got || c != '[') {
        if (got)
            in->putBack(c);
        makeRoom(1);
        return read1Value(in, 0);
    }
    int count = 0;
    if (in->read(c)) {
        // "[]" empties the field.
        if (c == ']') {
            makeRoom(0);
            return true;
        }
        in->putBack(c);
    }
    for (;;) {
        // Grows one slot per value read. When earlier contents already gave it enough slots, no
        // allocation happens.
        if (num <= count)
            makeRoom(count + 1);
        if (!read1Value(in, count)) {
            QvPostReadError(in, "Couldn't read value %d of field", count + 1);
            return false;
        }
        ++count;
        // End of input inside the list fails and reports how many values were read.
        if (!in->read(c)) {
            QvPostReadError(in, "Couldn't read value %d of field", count);
            return false;
        }
        if (c == ']')
            break;
        if (c != ',') {
            QvPostReadError(in, "Expected '%c' or '%c' but got '%s' while reading value %d", ',', ']', QvQuotedChar(c).c_str(), count);
            return false;
        }
        // A comma may also follow the last value.
        if (in->read(c)) {
            if (c == ']')
                break;
            in->putBack(c);
        }
    }
    // Drops slots left over from earlier contents. A field holding 5 values that reads "[1, 2]"
    // never grows in the loop, ends with count 2, and is cut to 2 here.
    if (num > count)
        makeRoom(count);
    return true;
}

// ---- QvEnumEntry ----

QvEnumEntry::~QvEnumEntry()
{
    // The entry owns both arrays.
    delete[] vals;
    delete[] names;
}

void QvEnumEntry::add(const QvName& name, int value)
{
    // When full, both arrays grow by GROWTH slots (0, then 6, then 12), the existing entries are
    // copied, and the old arrays are freed.
    if (num == arraySize) {
        int grown = arraySize + GROWTH;
        auto* newVals = new int[static_cast<std::size_t>(grown)];
        auto* newNames = new QvName[static_cast<std::size_t>(grown)];
        std::copy(vals, vals + num, newVals);
        std::copy(names, names + num, newNames);
        delete[] vals;
        delete[] names;
        vals = newVals;
        names = newNames;
        arraySize = grown;
    }
    vals[num] = value;
    names[num] = name;
    ++num;
}

// ---- QvFieldData ----

QvFieldData::~QvFieldData()
{
    // The lists hold entries this table allocated; each is cast back to its type before it is
    // deleted.
    for (int i = 0; i < fields.getLength(); ++i)
        delete static_cast<QvFieldEntry*>(fields[i]);
    for (int i = 0; i < enums.getLength(); ++i)
        delete static_cast<QvEnumEntry*>(enums[i]);
}

void QvFieldData::addField(const QvNode* node, const char* name, const QvField* field)
{
    auto* e = new QvFieldEntry;
    e->name = QvName(Trimmed(name));
    // The byte distance from the start of the registering node to its field. getField adds it back
    // to any node of the same class.
    e->offset = reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(node);
    fields.append(e);
}

void QvFieldData::addEnumValue(const char* typeName, const char* valueName, int value)
{
    QvName type(Trimmed(typeName));
    QvEnumEntry* found = nullptr;
    // A linear search by trimmed type name; the first value of a new type creates its entry.
    for (int i = 0; i < enums.getLength() && !found; ++i) {
        auto* e = static_cast<QvEnumEntry*>(enums[i]);
        if (e->typeName == type)
            found = e;
    }
    if (!found) {
        found = new QvEnumEntry(type);
        enums.append(found);
    }
    // Value names are not checked, so a name added twice is stored twice.
    found->add(QvName(Trimmed(valueName)), value);
}

void QvFieldData::getEnumData(const char* typeName, int& num, const int*& values, const QvName*& names) const
{
    QvName type(Trimmed(typeName));
    for (int i = 0; i < enums.getLength(); ++i) {
        auto* e = static_cast<const QvEnumEntry*>(enums[i]);
        if (e->typeName == type) {
            num = e->num;
            // These are the entry's own arrays: a later add that grows the entry replaces them.
            values = e->vals;
            names = e->names;
            return;
        }
    }
    num = 0;
    values = nullptr;
    names = nullptr;
}

QvField* QvFieldData::getField(const QvNode* node, int index) const
{
    auto* base = reinterpret_cast<const char*>(node);
    return reinterpret_cast<QvField*>(const_cast<char*>(base + entry(index)->offset));
}

int QvFieldData::findField(const QvName& name) const
{
    for (int i = 0; i < fields.getLength(); ++i) {
        if (entry(i)->name == name)
            return i;
    }
    return -1;
}

bool QvFieldData::read(QvInput* in, QvNode* node, bool unknownIsError) const
{
    // A strict read of a class with no fields reads nothing and succeeds, leaving every name for
    // the caller.
    if (fields.getLength() == 0 && unknownIsError)
        return true;
    for (;;) {
        QvName name;
        // Success is returned as soon as no name can be read.
        if (!in->read(name, true) || name.isEmpty())
            return true;
        int index = findField(name);
        if (index >= 0) {
            // A field that fails to read fails the whole field list.
            if (!getField(node, index)->read(in, name))
                return false;
            continue;
        }
        if (unknownIsError) {
            QvPostReadError(in, "Unknown field \"%s\"", name.getString());
            return false;
        }
        // A group's field list ends at its first child. Any other name is a field this group does not
        // have: it and its value are passed over, as other readers do, and the fields and children go on.
        if (StartsChild(in, name)) {
            // The name goes back so that the child reader reads it as the start of the node.
            in->putBack(name.view());
            return true;
        }
        // The name is reported as an error, yet reading goes on after its value is skipped.
        QvPostReadError(in, "Unknown field \"%s\"", name.getString());
        SkipUnknownValue(in);
    }
}

// ---- QvClassFields and QvFieldRegistrar ----

bool QvClassFields::addInstance()
{
    // The table is made on demand. Once the last instance has deleted it, the next instance builds
    // a new one.
    if (!data)
        data = new QvFieldData;
    // True only when the count goes from 0 to 1, which is when the fields must be registered
    // again.
    return ++instances == 1;
}

void QvClassFields::removeInstance()
{
    // The table goes with the last instance, and the count never falls below 0.
    if (instances == 1) {
        delete data;
        data = nullptr;
    }
    if (instances > 0)
        --instances;
}

QvFieldRegistrar::QvFieldRegistrar(QvClassFields& fields, QvNode* node)
    : node(node)
{
    // addInstance runs first so that table() returns a table that exists.
    isNew = fields.addInstance();
    data = fields.table();
}

void QvFieldRegistrar::field(const char* name, QvField& field)
{
    // Only the first instance fills the table, but every instance binds each of its fields to
    // itself.
    if (isNew)
        data->addField(node, name, &field);
    field.setContainer(node);
}

void QvFieldRegistrar::enumValue(const char* typeName, const char* valueName, int value)
{
    if (isNew)
        data->addEnumValue(typeName, valueName, value);
}

void QvFieldRegistrar::bindEnum(QvSFEnum& field, const char* typeName)
{
    // Must come after the enumValue calls for `typeName`; otherwise the first instance would bind
    // its field to 0 values and null arrays.
    data->getEnumData(typeName, field.numEnums, field.enumValues, field.enumNames);
}
