// Whether the test devices are offered, and what they play. Read from the
// environment, else from "libqcap.ini" beside the library:
//
//   LIBQCAP_TEST_DEVICES=1            [TestDevices] Enabled=1
//   LIBQCAP_TEST_CAMERA_CLIP=<file>   [TestDevices] CameraClip=<file>
//   LIBQCAP_TEST_MICROPHONE_WAV=<file> [TestDevices] MicrophoneWav=<file>
//
// Relative paths in the INI file are relative to its folder.
#pragma once

#include <string>

namespace qcap {

struct TestDeviceSettings {
    bool enabled = false;
    std::wstring camera_clip;     // empty: the generated green-screen scene
    std::wstring microphone_wav;  // empty: a generated tone
};

// From the environment and the library's own folder.
TestDeviceSettings LoadTestDeviceSettings();

// From the environment and the INI file in `folder` (ending in a backslash).
TestDeviceSettings LoadTestDeviceSettings(const std::wstring& folder);

}  // namespace qcap
