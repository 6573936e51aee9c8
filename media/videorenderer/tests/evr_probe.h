// Whether the platform's Enhanced Video Renderer takes YUY2 frames at its input
// pin (Wine's does not: its media foundation layer has no mapping for YUY2).
#pragma once

bool EvrTakesYuy2(int width, int height);
