// The program's closing flag: false at start, set when the user confirms the
// exit and again by the main window's destructor. Worker loops poll it and
// end; the clip players' callbacks return at once and hand no frame to the
// keying engine any more.
#pragma once

bool IsProgramClosing();

// Sets the flag. When it returns, no frame callback is still handing a frame
// on (the thread that sets it may itself be inside one: it does not wait for
// itself).
void SetProgramClosing();

// Held by a frame callback for as long as it hands one frame on; Admitted()
// is false once the program is closing, and the frame must then be dropped.
class FrameDeliveryScope {
public:
    FrameDeliveryScope();
    ~FrameDeliveryScope();
    FrameDeliveryScope(const FrameDeliveryScope&) = delete;
    FrameDeliveryScope& operator=(const FrameDeliveryScope&) = delete;

    bool Admitted() const { return admitted_; }

private:
    bool admitted_;
};
