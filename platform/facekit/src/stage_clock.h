// Where a frame's time goes, for the benchmark's breakdown. Off unless a caller
// hands in a table (then each stage adds its time to its slot); off costs a
// pointer test per stage.
#pragma once

namespace facekit {

// LevelBuild and SearchHog are parts of Search, timed apart as its largest steps.
enum class Stage {
    Search, LevelBuild, SearchHog, Recheck, LostSearch, Predict, Masks, Retouch, Features, Warp, Filter, Prop, Count
};

struct StageTimes {
    double ms[int(Stage::Count)] = {};
    static const char* Name(Stage s);
};

// The table the stages add to (null: off).
void SetStageTimes(StageTimes* times);

// Adds the time from its construction to its end to the stage's slot.
class StageTimer {
public:
    explicit StageTimer(Stage stage);
    ~StageTimer() { Stop(); }
    // Ends the stage before the end of the scope.
    void Stop();
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    Stage stage_;
    long long start_ = 0;
};

}  // namespace facekit
