/*
 * Stands in for the keying engine by swapping the table of calls the window goes through. Each
 * replacement notes its arguments in one shared record that tests read afterwards, and the
 * automatic key answers with values a test has put there. RecordEngine starts a recording and
 * UseEngineExports puts the real calls back.
 */
#include "engine_recorder.h"

namespace camtest {
namespace {

EngineRecord g_record;

void RecordCurve(char channel, int index, unsigned char value) {
    g_record.curves.push_back({channel, index, value});
}

// The entries go by position, so their order must match the members of CameraEngineCalls. Several
// share a signature, and swapping two of those would still compile but record into the wrong list.
const CameraEngineCalls kRecorder = {
    [](int maxValue, int minValue, int bridge, int top, int bottom, int left, int right) {
        g_record.keyPara.push_back({maxValue, minValue, bridge, top, bottom, left, right});
    },
    [](int blue) { g_record.blueGreen.push_back(blue); },
    [](int on) { g_record.keyState.push_back(on); },
    [](int flag) { g_record.keyColor.push_back(flag); },
    [](bool* blue, int* high, int* low, int* rangeMax, int* rangeMin) {
        ++g_record.autoKeyCalls;
        *blue = g_record.autoKey.blue;
        *high = g_record.autoKey.high;
        *low = g_record.autoKey.low;
        *rangeMax = g_record.autoKey.rangeMax;
        *rangeMin = g_record.autoKey.rangeMin;
    },
    [](int index, unsigned char value) { RecordCurve('R', index, value); },
    [](int index, unsigned char value) { RecordCurve('G', index, value); },
    [](int index, unsigned char value) { RecordCurve('B', index, value); },
    [](int index, unsigned char value) { RecordCurve('Y', index, value); },
    []() -> unsigned char* { return nullptr; },
    [](int width, int height, const unsigned char*) {
        // Counts every frame but keeps only the size of the latest; the pixels are ignored.
        ++g_record.firstVideoFrames;
        g_record.lastFrameWidth = width;
        g_record.lastFrameHeight = height;
    },
};

}  // namespace

std::vector<CurveCall> EngineRecord::Channel(char channel) const {
    std::vector<CurveCall> calls;
    for (const CurveCall& call : curves) {
        if (call.channel == channel) calls.push_back(call);
    }
    return calls;
}

EngineRecord& RecordEngine() {
    // Clears the same object in place, so references from earlier calls stay valid but see the
    // emptied record.
    g_record = EngineRecord();
    CameraEngine() = kRecorder;
    return g_record;
}

void UseEngineExports() { CameraEngine() = EngineExports(); }

}  // namespace camtest
