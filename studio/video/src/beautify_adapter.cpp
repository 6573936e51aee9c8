#include "video/beautify_adapter.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Vistamat1080.h"
#include "startup_trace.h"

QelmoralibClass g_QelmoraLib;

namespace {

// One thread that runs the calls in the order they came.
class AdapterThread {
public:
    ~AdapterThread() { End(); }

    void Start() {
        std::lock_guard<std::mutex> guard(lock_);
        if (thread_.joinable()) return;
        ending_ = false;
        thread_ = std::thread([this] { Run(); });
    }

    // False when the thread is not running: the caller runs the call itself.
    bool Post(std::function<void()>& call) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!thread_.joinable() || ending_) return false;
            calls_.push_back(std::move(call));
        }
        wake_.notify_one();
        return true;
    }

    void End() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!thread_.joinable()) return;
            ending_ = true;
        }
        wake_.notify_one();
        thread_.join();
        std::lock_guard<std::mutex> guard(lock_);
        thread_ = std::thread();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> guard(lock_);
                wake_.wait(guard, [this] { return ending_ || !calls_.empty(); });
                if (calls_.empty()) return;  // ending, and every call made
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> calls_;
    bool ending_ = false;
    std::thread thread_;
};

AdapterThread g_adapterThread;
std::atomic<bool> g_setUp{false};

}  // namespace

void SetUpBeautifyAdapter() {
    // The context's hidden window belongs to the thread that makes it: the UI thread's lives on.
    QelmoralibClass::Qelmoralib_SetupSys();
    g_adapterThread.Start();
    CallBeautifyAdapter([] {
        g_QelmoraLib.Qelmoralib_Init(1920, 1080);
        RunframeCallBack(&QelmoralibClass::Qelmoralib_RenderItemsApp);
        g_setUp = true;
        TraceStartupStep("beautify adapter set up");
    });
}

void CallBeautifyAdapter(std::function<void()> call) {
    if (!g_adapterThread.Post(call)) call();
}

void EndBeautifyAdapterCalls() { g_adapterThread.End(); }

bool BeautifyAdapterSetUp() { return g_setUp; }
