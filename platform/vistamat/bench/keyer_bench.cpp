// The keyer's checks on measured presenters in checks and knits of the
// screen's hue (keyed_checks.h) over every seed each was kept for and over
// fresh ones: prints each scene's count beside the check's limit and, for
// each check, how many scenes keep it and the worst share.
//
// STUDIO_SWEEP_SEED=<n> moves the fresh seeds to n on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "keyed_checks.h"

using namespace vistamat;
using vistamat_test::MeasuredPresenter;

namespace {

struct Job {
    const KeyedCheck* check;
    CheckScene scene;
    bool fresh;
};

CheckScene Checks(bool blue, unsigned seed, double noise = 2.5, bool shadow = true) {
    return CheckScene{MeasuredPresenter::kGreyChecks, blue, seed, noise, shadow};
}

CheckScene Knit(bool blue, unsigned seed, double noise = 2.5, bool shadow = true) {
    return CheckScene{MeasuredPresenter::kBrownKnitTie, blue, seed, noise, shadow};
}

unsigned FirstFreshSeed() {
    const char* text = std::getenv("STUDIO_SWEEP_SEED");
    return text != nullptr && *text != 0 ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 500;
}

std::vector<Job> Jobs() {
    std::vector<Job> jobs;
    auto add = [&](const KeyedCheck& check, std::initializer_list<CheckScene> scenes) {
        for (const CheckScene& s : scenes) jobs.push_back(Job{&check, s, false});
    };
    // The seeds each check was kept for: the sweeps' hardest and those that
    // failed before the keyer was mended.
    add(kNavyFoundAsDarkCloth, {Checks(true, 320), Checks(true, 321, 4.5), Checks(true, 36), Checks(true, 62, 2.5, false)});
    add(kWovenChecksOpaqueInside, {Checks(true, 36), Checks(true, 320), Checks(true, 323, 2.5, false), Checks(true, 77, 4.5),
                                   Checks(false, 35), Checks(false, 41, 2.5, false)});
    add(kDarkChecksOpaqueBesideTheShadow, {Checks(true, 36), Checks(true, 78), Checks(true, 321), Checks(true, 35),
                                           Checks(true, 41), Checks(true, 317), Checks(false, 35), Checks(false, 316),
                                           Checks(false, 321)});
    add(kScreenHuedBandsOpaqueInside, {Knit(true, 662, 1.5), Knit(true, 662), Knit(true, 662, 4.5), Knit(true, 863),
                                       Knit(true, 662, 2.5, false), Knit(true, 806), Knit(false, 662), Knit(false, 833)});
    add(kClothPlaneUnbroken, {Checks(true, 78), Checks(true, 50), Checks(true, 317), Checks(true, 320), Checks(true, 36),
                              Checks(true, 35), Checks(true, 41), Checks(false, 35), Checks(false, 316)});
    // Fresh seeds: the checked presenter on both screens (the navy check is of
    // the blue screen's navy), the knitted tie on both.
    const unsigned first = FirstFreshSeed();
    for (unsigned i = 0; i < 4; ++i) {
        const CheckScene blue = Checks(true, first + i), green = Checks(false, first + 10 + i);
        for (const KeyedCheck* check : {&kNavyFoundAsDarkCloth, &kWovenChecksOpaqueInside,
                                        &kDarkChecksOpaqueBesideTheShadow, &kClothPlaneUnbroken})
            jobs.push_back(Job{check, blue, true});
        for (const KeyedCheck* check : {&kWovenChecksOpaqueInside, &kDarkChecksOpaqueBesideTheShadow, &kClothPlaneUnbroken})
            jobs.push_back(Job{check, green, true});
        jobs.push_back(Job{&kScreenHuedBandsOpaqueInside, Knit(true, first + 20 + i), true});
        jobs.push_back(Job{&kScreenHuedBandsOpaqueInside, Knit(false, first + 30 + i), true});
    }
    return jobs;
}

bool SameScene(const CheckScene& a, const CheckScene& b) {
    return a.presenter == b.presenter && a.blue == b.blue && a.seed == b.seed && a.noise == b.noise &&
           a.shadow == b.shadow;
}

struct Tally {
    int scenes = 0, kept = 0;
    double worst = 0;
};

}  // namespace

int main() {
    std::printf("Vistamat keyer checks on measured presenters, every kept seed and fresh ones\n");
    const auto begin = std::chrono::steady_clock::now();
    const std::vector<Job> jobs = Jobs();
    std::vector<bool> done(jobs.size(), false);
    std::vector<Tally> tallies(jobs.size());
    const KeyedCheck* checks[] = {&kNavyFoundAsDarkCloth, &kWovenChecksOpaqueInside, &kDarkChecksOpaqueBesideTheShadow,
                                  &kScreenHuedBandsOpaqueInside, &kClothPlaneUnbroken};
    Tally byCheck[5];
    // Each scene is keyed once, for every check that judges it.
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (done[i]) continue;
        const auto start = std::chrono::steady_clock::now();
        auto keyed = std::make_unique<KeyedMeasured>();
        KeyMeasured(*keyed, jobs[i].scene);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s%s (keyed in %.1f s)\n", Describe(jobs[i].scene).c_str(),
                    jobs[i].scene.presenter == MeasuredPresenter::kBrownKnitTie ? ", knitted tie" : ", grey checks",
                    seconds);
        for (size_t j = i; j < jobs.size(); ++j) {
            if (done[j] || !SameScene(jobs[j].scene, jobs[i].scene)) continue;
            done[j] = true;
            const KeyedCheck& check = *jobs[j].check;
            const CheckCount count = check.measure(*keyed, jobs[j].scene.blue);
            const bool met = check.meets(count);
            const double share = count.pixels ? static_cast<double>(count.counted) / count.pixels : 0;
            std::printf("  %-38s %7d %-9s of %7d judged (%6.2f %%; %s): %s%s\n", check.name, count.counted,
                        check.counts, count.pixels, 100 * share, check.limit, met ? "kept" : "MISSED",
                        jobs[j].fresh ? ", fresh seed" : "");
            for (int c = 0; c < 5; ++c)
                if (checks[c] == &check) {
                    ++byCheck[c].scenes;
                    byCheck[c].kept += met;
                    // For the navy check the share is what was found: its worst is the least.
                    const double bad = &check == &kNavyFoundAsDarkCloth ? 1 - share : share;
                    byCheck[c].worst = std::max(byCheck[c].worst, bad);
                }
        }
        std::fflush(stdout);
    }
    std::printf("\nTotals:\n");
    for (int c = 0; c < 5; ++c)
        std::printf("%-38s %2d of %2d scenes keep it (%s); worst %s %.2f %%\n", checks[c]->name, byCheck[c].kept,
                    byCheck[c].scenes, checks[c]->limit,
                    checks[c] == &kNavyFoundAsDarkCloth ? "share not found" : "share", 100 * byCheck[c].worst);
    std::printf("all checks in %.0f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    return 0;
}
