/*
 * Each MessageBox call first hands its text and caption to the observer, if one is set, and then
 * picks an answer. The answer comes from the front of the script, else from an interactive window
 * when the backend is interactive, else from the box type's default button. The call is then
 * recorded with its owner, text, caption, type and answer. A null text becomes "" and a null
 * caption "Error" everywhere. ResetMessageBoxes drops the script and the records but keeps the
 * observer.
 */
#include "platform/win32/messagebox.h"
#include "platform/win32/messageboxobserver.h"

#include "platform/win32/backend.h"
#include "platform/win32/interactiveui.h"

#include <deque>
#include <utility>

namespace {

struct MessageBoxState {
    std::deque<int> script;
    std::vector<win32::MessageBoxRecord> shown;
    win32::MessageBoxObserver observer = nullptr;
};

MessageBoxState& State()
{
    static MessageBoxState state;
    return state;
}

// The row comes from MB_TYPEMASK and the column from MB_DEFMASK >> 8. For example, MB_YESNOCANCEL
// | MB_DEFBUTTON2 = 0x103 gives row 3, column 1, which is IDNO. An unknown type answers IDOK, and
// a default index of 3 or more falls back to the first column.
int DefaultAnswer(UINT type)
{
    static constexpr int buttons[][3] = {{IDOK, IDOK, IDOK}, {IDOK, IDCANCEL, IDCANCEL},
        {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO}, {IDRETRY, IDCANCEL, IDCANCEL}};
    const UINT kind = type & MB_TYPEMASK;
    if (kind >= std::size(buttons))
        return IDOK;
    const UINT def = ((type & MB_DEFMASK) >> 8);
    return buttons[kind][def < 3 ? def : 0];
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    auto& state = State();
    if (state.observer)
        state.observer(text ? text : "", caption ? caption : "Error");
    // The scripted answer replaces the default as it stands, even when it names no button of this
    // box.
    int answer = DefaultAnswer(type);
    if (!state.script.empty()) {
        answer = state.script.front();
        state.script.pop_front();
    } else if (win32::CurrentBackend().Interactive()) {
        answer = win32::RunMessageBoxWindow(owner, text ? text : "", caption ? caption : "Error", type);
    }
    state.shown.push_back({owner, text ? text : "", caption ? caption : "Error", type, answer});
    return answer;
}

namespace win32 {

void ScriptMessageBoxAnswers(std::vector<int> answers)
{
    State().script.assign(answers.begin(), answers.end());
}

std::vector<MessageBoxRecord> TakeMessageBoxes() { return std::exchange(State().shown, {}); }

MessageBoxObserver SetMessageBoxObserver(MessageBoxObserver observer)
{
    return std::exchange(State().observer, observer);
}

// The observer is the listener's to set and put back: a reset of the boxes keeps it.
void ResetMessageBoxes()
{
    const MessageBoxObserver observer = State().observer;
    State() = MessageBoxState{};
    State().observer = observer;
}

} // namespace win32
