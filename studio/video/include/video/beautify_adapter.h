// The program's beautify adapter object. The video panel sets it up at its
// start; the beautify tab switches its effects.
//
// Setting it up reads the face-tracking kit and its 100 MB landmark model,
// about two seconds that the first picture does not need (beauty and effects
// start off): after the drawing context, made on the calling (UI) thread, it
// runs on a thread of the adapter's own. Every call the program makes to the
// adapter goes through that thread, so that the calls reach the adapter in
// order and after its set-up.
#pragma once

#include <functional>

#include "LibQelmoraShader.h"

extern QelmoralibClass g_QelmoraLib;

// Prepares the adapter's drawing context on the calling thread, then, on the
// adapter's thread, loads the kit for 1920 x 1080 camera frames and makes the
// adapter the keying engine's per-frame hook.
void SetUpBeautifyAdapter();
// Runs the call on the adapter's thread after every earlier one; at once on
// the calling thread when the adapter's thread is not running.
void CallBeautifyAdapter(std::function<void()> call);
// Lets the adapter's thread finish the calls it has and end (the video panel's
// end); later calls run on their callers' threads.
void EndBeautifyAdapterCalls();
// True once the set-up has run (tests).
bool BeautifyAdapterSetUp();
