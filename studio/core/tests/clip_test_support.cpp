/*
 * Makes the test clips, records what a player hands to its sink, and reads the trace log back.
 * Frames arrive on another thread while the test polls, so the record is locked and gives out
 * copies. The recording sink pairs each frame with the position of the player named last, so
 * WatchPositionOf has to be called before playback starts.
 */
#include "clip_test_support.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "media_fixture.h"
#include "play_state.h"

namespace cliptest {

const char* const Clips::kShort = "short.avi";
const char* const Clips::kLong = "long.avi";
const char* const Clips::kWithSound = "sound.mp4";
const char* const Clips::kOddWidth = "odd.avi";
const char* const Clips::kNotMedia = "notes.avi";

bool Clips::Write(std::string* error) {
    testmedia::ClipRecipe clip;
    if (!testmedia::WriteClip(kShort, clip, error)) return false;
    // The recipe is reused, so the long clip differs from the short one in its frame count alone.
    clip.frames = 100;
    if (!testmedia::WriteClip(kLong, clip, error)) return false;
    testmedia::ClipRecipe sound;
    sound.frames = 50;
    sound.audio_codec = "aac";
    if (!testmedia::WriteClip(kWithSound, sound, error)) return false;
    testmedia::ClipRecipe odd;
    odd.width = 318;
    odd.height = 180;
    if (!testmedia::WriteClip(kOddWidth, odd, error)) return false;
    std::ofstream(kNotMedia, std::ios::binary) << "These are notes, not a video.\n";
    return true;
}

bool WriteHalfWhiteClip(const std::string& path, int width, int height, const std::string& left,
                        std::string* error) {
    // Two seconds at 25 a second give 50 frames. The white box starts at width / 2 and takes the
    // rest: for 318 it covers 159 to 317.
    std::ostringstream command;
    command << "\"Z:" << STUDIO_FFMPEG_EXE << "\" -y -v error -f lavfi -i color=c=" << left << ":s=" << width
            << "x" << height << ":r=25:d=2 -vf drawbox=x=" << width / 2 << ":y=0:w=" << width - width / 2
            << ":h=" << height << ":color=white:t=fill -c:v mpeg4 -q:v 2 \"" << path << "\"";
    std::string line = command.str();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        *error = "cannot start " + line;
        return false;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, so an exit code that cannot be read does not pass for success.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (code != 0) *error = "failed: " + line;
    return code == 0;
}

// Luma rises by 7 per frame from 16, and adding 3 rounds to the nearest step: 20 to 26 all give
// frame 1, whose exact luma is 23.
int FrameIndexOfLuma(int luma) { return ((luma - 16) + 3) / 7; }

void SinkRecord::Add(int width, int height, const BYTE* pixels, int position) {
    SinkFrame frame;
    frame.position = position;
    frame.width = width;
    frame.height = height;
    // Reads width x 2 bytes, so `pixels` must hold that many; a null pointer leaves the row empty.
    if (pixels && width > 0) frame.first_row.assign(pixels, pixels + size_t(width) * 2);
    std::lock_guard<std::mutex> guard(lock_);
    frames_.push_back(std::move(frame));
}

std::vector<SinkFrame> SinkRecord::Frames() const {
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
}

int SinkRecord::Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return int(frames_.size());
}

void SinkRecord::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    frames_.clear();
}

SinkRecord& Recorded() {
    static SinkRecord record;
    return record;
}

namespace {

std::atomic<int> g_watchedPlayer{0};

}  // namespace

void WatchPositionOf(int playerId) { g_watchedPlayer = playerId; }

void RecordingSink(int width, int height, const BYTE* pixels) {
    const auto found = PlayStates().find(g_watchedPlayer);
    Recorded().Add(width, height, pixels, found == PlayStates().end() ? -1 : int(found->second.position));
}

// The condition is tested before the clock, so one that already holds succeeds whatever the time
// limit.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A missing log gives no lines, and text after the last CR LF is left out. Binary mode keeps the
// CR that the search needs.
std::vector<std::string> TraceLogLines() {
    std::ifstream in("QelProjectOpen.log", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace cliptest
