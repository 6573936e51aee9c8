// Resource ids of the camera and keying window.
#pragma once

#define IDD_CAMREN_DIALOG 179
