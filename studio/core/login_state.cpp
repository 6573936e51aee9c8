#include "login_state.h"

std::atomic<int> LoginState{0};
std::atomic<bool> g_bDownloadPending{false};
