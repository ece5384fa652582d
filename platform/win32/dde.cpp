// In-process DDE: instances, string handles, conversations and data handles are table entries.
#include "platform/win32/dde.h"

#include "platform/win32/handletable.h"
#include "platform/win32/inifile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {

// Holds the latest error of one instance until DdeGetLastError reads it and sets it back to no
// error.
struct Instance {
    UINT lastError = DMLERR_NO_ERROR;
};

struct Conversation {
    DWORD instance = 0;
    std::string service;
    std::string topic;
};

struct Data {
    std::string bytes;
};

// Instance ids start at 1 and go up by one per DdeInitialize call; servers are kept in a list and
// found by name without regard to case.
struct DdeState {
    std::unordered_map<DWORD, Instance> instances;
    win32::HandleTable<HSZ, std::string> strings;
    win32::HandleTable<HCONV, Conversation> conversations;
    win32::HandleTable<HDDEDATA, Data> data;
    std::vector<std::pair<std::string, win32::DdeServer>> servers;
    DWORD nextInstance = 1;
};

DdeState& State()
{
    static DdeState state;
    return state;
}

Instance* FindInstance(DWORD id)
{
    auto& instances = State().instances;
    auto it = instances.find(id);
    return it == instances.end() ? nullptr : &it->second;
}

const std::string* FindString(HSZ text) { return State().strings.Find(text); }

// Linear search that returns the first match; RegisterDdeServer removes any entry with the same
// name first, so each name has at most one entry.
win32::DdeServer* FindServer(std::string_view service)
{
    for (auto& [name, server] : State().servers)
        if (win32::EqualNoCase(name, service))
            return &server;
    return nullptr;
}

// Errors for an unknown instance are dropped without a trace.
void SetError(DWORD instance, UINT error)
{
    if (Instance* i = FindInstance(instance))
        i->lastError = error;
}

HDDEDATA NewData(std::string bytes) { return State().data.Add(Data{std::move(bytes)}); }

Data* FindData(HDDEDATA handle) { return State().data.Find(handle); }

} // namespace

namespace win32 {

void RegisterDdeServer(std::string_view service, DdeServer server)
{
    UnregisterDdeServer(service);
    State().servers.emplace_back(std::string(service), std::move(server));
}

void UnregisterDdeServer(std::string_view service)
{
    std::erase_if(State().servers, [&](const auto& entry) { return EqualNoCase(entry.first, service); });
}

} // namespace win32

// The callback, commands and reserved arguments are ignored; each call gets a new id.
UINT DdeInitialize(DWORD* instance, PFNCALLBACK, DWORD, DWORD)
{
    if (!instance)
        return DMLERR_INVALIDPARAMETER;
    DdeState& s = State();
    *instance = s.nextInstance++;
    s.instances.emplace(*instance, Instance{});
    return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD instance)
{
    DdeState& s = State();
    // Conversations of the instance go with it, while its string and data handles stay in their
    // tables.
    if (!s.instances.erase(instance))
        return FALSE;
    s.conversations.RemoveIf([&](const Conversation& c) { return c.instance == instance; });
    return TRUE;
}

// Each call adds a new entry, even for text that already has a handle.
HSZ DdeCreateStringHandle(DWORD instance, LPCSTR text, int)
{
    if (!FindInstance(instance) || !text)
        return nullptr;
    return State().strings.Add(text);
}

BOOL DdeFreeStringHandle(DWORD instance, HSZ text)
{
    return FindInstance(instance) && State().strings.Remove(text) ? TRUE : FALSE;
}

// A null buffer answers the length without a terminator. Otherwise at most capacity - 1 characters
// are copied and terminated: "topic" into capacity 4 gives "top" and returns 3. Capacity 0 writes
// nothing.
DWORD DdeQueryString(DWORD instance, HSZ text, LPSTR buffer, DWORD capacity, int)
{
    const std::string* s = FindInstance(instance) ? FindString(text) : nullptr;
    if (!s)
        return 0;
    if (!buffer)
        return static_cast<DWORD>(s->size());
    if (capacity == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(s->size(), capacity - 1);
    std::memcpy(buffer, s->data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// A topic is accepted when the server lists no topics or lists it in any case. The conversation
// keeps copies of the names, so freeing the string handles later does not affect it.
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, const void*)
{
    if (!FindInstance(instance))
        return nullptr;
    const std::string* serviceName = FindString(service);
    const std::string* topicName = FindString(topic);
    const win32::DdeServer* server = serviceName ? FindServer(*serviceName) : nullptr;
    const bool accepted = server && topicName
        && (server->topics.empty()
            || std::any_of(server->topics.begin(), server->topics.end(), [&](const std::string& t) { return win32::EqualNoCase(t, *topicName); }));
    if (!accepted) {
        SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
        return nullptr;
    }
    return State().conversations.Add(Conversation{instance, *serviceName, *topicName});
}

BOOL DdeDisconnect(HCONV conversation) { return State().conversations.Remove(conversation) ? TRUE : FALSE; }

HDDEDATA DdeClientTransaction(LPBYTE data, DWORD size, HCONV conversation, HSZ item, UINT format, UINT type, DWORD, DWORD* result)
{
    if (result)
        *result = 0;
    const Conversation* found = State().conversations.Find(conversation);
    if (!found)
        return nullptr;
    // Kept as a copy so the conversation's names do not rest on the table entry while the server's
    // callbacks run.
    const Conversation c = *found;
    // The server is looked up again on each transaction, so unregistering it after connecting
    // makes later transactions fail.
    win32::DdeServer* server = FindServer(c.service);
    const std::string* itemName = item ? FindString(item) : nullptr;
    if (!server) {
        SetError(c.instance, DMLERR_NO_CONV_ESTABLISHED);
        return nullptr;
    }
    if (type == XTYP_REQUEST) {
        std::optional<std::string> answer;
        if (itemName && server->request)
            answer = server->request(c.topic, *itemName, format);
        if (!answer) {
            SetError(c.instance, DMLERR_NOTPROCESSED);
            return nullptr;
        }
        // Text travels with its terminator.
        std::string bytes = std::move(*answer);
        // "abc" as CF_TEXT becomes four bytes.
        if (format == CF_TEXT)
            bytes.push_back('\0');
        return NewData(std::move(bytes));
    }
    // Success answers a fixed non-null handle instead of adding an entry to the data table; any
    // other transaction type falls through to the error below.
    if (type == XTYP_POKE || type == XTYP_EXECUTE) {
        const std::string_view payload = data ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
        if (server->poke && server->poke(c.topic, itemName ? *itemName : std::string_view(), payload))
            return HandleFromId<HDDEDATA>(1);
    }
    SetError(c.instance, DMLERR_NOTPROCESSED);
    return nullptr;
}

// With 10 bytes, offset 4 and capacity 3, three bytes are copied; offset 10 leaves 0 bytes
// available, and any larger offset answers 0.
DWORD DdeGetData(HDDEDATA handle, LPBYTE buffer, DWORD capacity, DWORD offset)
{
    const Data* d = FindData(handle);
    if (!d || offset > d->bytes.size())
        return 0;
    const DWORD available = static_cast<DWORD>(d->bytes.size() - offset);
    if (!buffer)
        return available;
    const DWORD n = std::min(available, capacity);
    std::memcpy(buffer, d->bytes.data() + offset, n);
    return n;
}

// The pointer is into the stored bytes and stays usable only while the handle is not freed.
LPBYTE DdeAccessData(HDDEDATA handle, DWORD* size)
{
    Data* d = FindData(handle);
    if (!d)
        return nullptr;
    if (size)
        *size = static_cast<DWORD>(d->bytes.size());
    return reinterpret_cast<LPBYTE>(d->bytes.data());
}

// Only checks that the handle exists.
BOOL DdeUnaccessData(HDDEDATA handle) { return FindData(handle) ? TRUE : FALSE; }

BOOL DdeFreeDataHandle(HDDEDATA handle) { return State().data.Remove(handle) ? TRUE : FALSE; }

UINT DdeGetLastError(DWORD instance)
{
    Instance* i = FindInstance(instance);
    if (!i)
        return DMLERR_DLL_NOT_INITIALIZED;
    const UINT error = i->lastError;
    i->lastError = DMLERR_NO_ERROR;
    return error;
}
