// Soft peak limiter: samples pass unchanged up to the knee and bend smoothly
// towards the ceiling above it, so no gain can make the output clip.
#pragma once

#include <cmath>

namespace waveprocess {

class SoftLimiter {
public:
    // Levels as fractions of full scale.
    explicit SoftLimiter(double knee = 0.8, double ceiling = 0.8912509)  // ceiling -1 dBFS
        : knee_(knee), range_(ceiling - knee) {}

    double operator()(double x) const {
        const double magnitude = std::fabs(x);
        if (magnitude <= knee_) return x;
        const double bent = knee_ + range_ * std::tanh((magnitude - knee_) / range_);
        return x < 0 ? -bent : bent;
    }

    double Ceiling() const { return knee_ + range_; }

private:
    double knee_;
    double range_;
};

}  // namespace waveprocess
