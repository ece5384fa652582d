/*
 * Gives the VRML reader tests a world parsed from in-memory text. MemoryStream puts the text in a
 * rewound stream. ParsedWorld clears both message lists, installs Collect as the reader's error
 * observer, runs QvReadScene between QvNode::init and term, and restores the earlier observer when
 * destroyed. The messages stay readable for as long as the ParsedWorld lives.
 */
#pragma once
// Helpers of the VRML reader tests: a world parsed from text with the messages it produced.

#include "kit/core/ovexstream.h"
#include "vrml/qverror.h"
#include "vrml/qvgroup.h"
#include "vrml/qvinput.h"
#include "vrml/qvnodes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vrmltest {

// One static list, shared by every read; each ParsedWorld constructor clears it, so it holds only
// the latest read's messages.
inline std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

// The same messages, each after its line ("7: Unknown node type ...").
inline std::vector<std::string>& LinedMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

// The observer installed by ParsedWorld; each report lands in both lists, once without and once
// with its line.
inline void Collect(std::string_view message, int line)
{
    Messages().emplace_back(message);
    LinedMessages().push_back(std::to_string(line) + ": " + std::string(message));
}

inline std::unique_ptr<OvexStreamHugeMemory> MemoryStream(std::string_view text)
{
    auto s = std::make_unique<OvexStreamHugeMemory>(STREAM_HUGEMEMORY, 64);
    s->StreamOut(text.data(), text.size());
    // Rewinds after writing, or the reader would start at the end of the text and find nothing.
    s->Seek(0, 0);
    return s;
}

inline constexpr std::string_view HEADER = "#VRML V1.0 ascii\n";

// One read, from init to term, as the load driver does it. Messages are collected while it lives.
class ParsedWorld {
public:
    // With withHeader false the text goes to the reader as it is, without the VRML header.
    explicit ParsedWorld(std::string_view text, bool withHeader = true) : ParsedWorld(MemoryStream(withHeader ? std::string(HEADER) + std::string(text) : std::string(text))) {}

    explicit ParsedWorld(std::unique_ptr<OvexStream> source) : stream(std::move(source))
    {
        Messages().clear();
        LinedMessages().clear();
        // The observer that was installed before is kept so the destructor can put it back.
        previous = QvSetErrorObserver(Collect);
        QvNode::init();
        input.setStream(stream.get());
        // ok keeps QvReadScene's result, and root is whatever group the read produced.
        ok = QvReadScene(&input, &root);
    }

    // Undoes the constructor in reverse order: the tree goes first, then the name table and the
    // node types, and the earlier observer is restored last.
    ~ParsedWorld()
    {
        delete root;
        QvName::freeTable();
        QvNode::term();
        QvSetErrorObserver(previous);
    }

    ParsedWorld(const ParsedWorld&) = delete;
    ParsedWorld& operator=(const ParsedWorld&) = delete;

    // count and child dereference root, so they need a read that produced one.
    int count() const { return root->getNumChildren(); }
    QvNode* child(int i) const { return root->getChild(i); }
    template <class T>
    T* as(int i) const { return dynamic_cast<T*>(child(i)); }
    const std::vector<std::string>& messages() const { return Messages(); }
    // True when any message contains the text anywhere within it.
    bool said(std::string_view text) const
    {
        for (const auto& m : Messages())
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<OvexStream> stream;
    QvInput input;
    QvGroup* root = nullptr;
    bool ok = false;

private:
    QvErrorObserver previous = nullptr;
};

} // namespace vrmltest
