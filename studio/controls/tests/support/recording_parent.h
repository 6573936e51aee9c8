// A window that hosts controls and records the messages they send it: for each
// watched message the parameters, the window that had the focus and a payload text
// described while the message is being sent (item pointers are valid only then).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "afxwin.h"

class RecordingParent : public CWnd {
public:
    struct Notice {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        HWND focus;
        std::wstring payload;
    };
    using Describe = std::function<std::wstring(WPARAM, LPARAM)>;

    RecordingParent() = default;
    ~RecordingParent() override;

    // A top-level window of the client size at (x, y) on the screen, shown.
    bool Open(int clientWidth, int clientHeight, int x = 0, int y = 0);
    // A child window of parent (itself recording what it is sent).
    bool OpenChild(CWnd* pParent, const RECT& rect);

    // Records each message of this kind; describe (when given) turns the parameters
    // into the payload text during the send.
    void Watch(UINT message, Describe describe = {});
    // The recorded notices of one kind, in order.
    std::vector<Notice> Of(UINT message) const;
    void Clear() { notices.clear(); }

    std::vector<Notice> notices;
    // Runs inside the send, after the notice is recorded.
    std::function<void(const Notice&)> onNotice;
    // What the window answers a watched message with.
    std::map<UINT, LRESULT> answers;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::map<UINT, Describe> m_watched;
};
