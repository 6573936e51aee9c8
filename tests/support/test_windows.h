// Small helpers of the Windows tests: waiting for a condition while messages
// flow, real key presses, removing a folder with its content, and the program's pictures.
#pragma once

#include <windows.h>

#include <functional>

// Pumps this thread's messages until done() holds or the time is up (generous limits only).
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Makes the window the focused foreground window and presses and releases the
// key through the system's input queue (SendInput), as a keyboard does: hooks
// and handlers see it once this thread pumps its messages.
bool PressKey(HWND window, WORD key);

// Moves the pointer to the screen point and presses and releases the left
// button there through the system's input queue (SendInput), as a mouse does;
// two clicks make a double click. Calls in a row wait out the double-click time,
// so that they make separate clicks. The window under the pointer gets them,
// whichever process it belongs to.
bool ClickScreen(POINT at, int clicks = 1);

// Removes the folder and everything in it; nothing happens when it is absent.
void RemoveFolderTree(const wchar_t* path);

// Copies the pictures beside the test program ("res" of its folder: skin, layer
// and lyric pictures) into "res" of the working folder, where the program's
// windows load them from; a missing one would stop a window on a message box.
bool InstallProgramPictures();
