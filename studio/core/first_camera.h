// Camera 1 at the program's start and the capture layer at its end.
#pragma once

// LIBQCAP_INIT_ALL, then, when the capture layer lists a video device, slot 7
// opened with the device path of [SetInfo] CamIndex (empty: the first camera).
// Returns true when slot 7 opened.
bool OpenFirstCameraAtStart();

// LIBQCAP_UNINIT_ALL: every slot closed.
void CloseCaptureDevices();
