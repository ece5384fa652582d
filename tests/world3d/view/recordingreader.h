#pragma once
// A VRML reader for tests: registered as the reader's entry points while it lives (the record before it is
// put back afterwards), it logs every call and can act from inside one (build objects into the view, pump
// messages, delete the view), as the real reader does while it loads.

#include "world3d/view/ovex3dreader.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

struct ReaderCall {
    std::string name;                       // the entry point
    Ovex3DContainer* container = nullptr;   // the view it was given
    std::string text;                       // data path, file name or URL
    OvexStream* stream = nullptr;
    OvexObject* receiver = nullptr;
    std::string file;                       // the inline's file
    std::string name2;                      // the inline's name
    float floats[9] = {};
    int showBox = 0;
};

class RecordingReader {
public:
    RecordingReader() : previous(Ovex3DGetReaderEntryPoints())
    {
        current = this;
        Ovex3dReaderEntryPoints e;
        e.InitVRML = [](const char* path) { return Log(Call("InitVRML", nullptr, path)), 1; };
        e.UnInitVRML = [] { return Log(Call("UnInitVRML")), 1; };
        e.nReadVrmlFile = [](Ovex3DContainer* c, const char* file) {
            Log(Call("nReadVrmlFile", c, file));
            return Act(c), 0;
        };
        e.nReadVrmlFromMemory = [](Ovex3DContainer* c, OvexStream* s) {
            ReaderCall call = Call("nReadVrmlFromMemory", c);
            call.stream = s;
            Log(call);
            return Act(c), 0;
        };
        e.nReadVRMLInlineNode = [](const char* url, OvexStream* s, OvexObject* receiver, const char* file) {
            ReaderCall call = Call("nReadVRMLInlineNode", nullptr, url);
            call.stream = s;
            call.receiver = receiver;
            call.file = Text(file);
            Log(call);
            return 0;
        };
        e.InsertInline = [](const char* url, const char* name, Ovex3DContainer* c, float x, float y, float z,
                            float roll, float pitch, float yaw, float sx, float sy, float sz, int showBox) {
            ReaderCall call = Call("InsertInline", c, url);
            call.name2 = Text(name);
            const float f[9] = {x, y, z, roll, pitch, yaw, sx, sy, sz};
            std::copy(std::begin(f), std::end(f), call.floats);
            call.showBox = showBox;
            Log(call);
            return current ? current->placeholder : nullptr;
        };
        e.nRidVRMLInlineNode = [](const char* url) { return Log(Call("nRidVRMLInlineNode", nullptr, url)), 0; };
        Ovex3DSetReaderEntryPoints(&e);
    }
    ~RecordingReader()
    {
        Ovex3DSetReaderEntryPoints(&previous);
        current = nullptr;
    }
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // The names of the calls so far, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const ReaderCall& c : calls)
            names.push_back(c.name);
        return names;
    }

    std::vector<ReaderCall> calls;
    // Runs inside nReadVrmlFile and nReadVrmlFromMemory with the view they were given.
    std::function<void(Ovex3DContainer*)> onRead;
    // What InsertInline answers.
    Ovex3DContainer* placeholder = nullptr;

private:
    static std::string Text(const char* s) { return s ? s : "(null)"; }
    static ReaderCall Call(const char* name, Ovex3DContainer* c = nullptr, const char* text = nullptr)
    {
        ReaderCall call;
        call.name = name;
        call.container = c;
        call.text = text ? Text(text) : "";
        return call;
    }
    static void Log(const ReaderCall& call)
    {
        if (current)
            current->calls.push_back(call);
    }
    static void Act(Ovex3DContainer* c)
    {
        if (current && current->onRead)
            current->onRead(c);
    }

    Ovex3dReaderEntryPoints previous;
    static inline RecordingReader* current = nullptr;
};
