/*
 * Holds the player state map as a function-local static, built on first use.
 */
#include "play_state.h"

PlayStateMap& PlayStates() {
    static PlayStateMap states;
    return states;
}
