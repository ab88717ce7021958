#include "acquisition/PowerSpectrum.h"

#include <algorithm>
#include <fftw3.h>
#include <mutex>
#include <stdexcept>

namespace varnek {

namespace {

// The transform planner keeps process-wide tables; making and destroying plans must not overlap.
std::mutex& plannerMutex() {
    static std::mutex m;
    return m;
}

} // namespace

template <class T> AlignedArray<T>::AlignedArray(std::size_t count) : size_(count) {
    auto* p = static_cast<T*>(fftwf_malloc(sizeof(T) * (count == 0 ? 1 : count)));
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    std::fill_n(p, count, T{});
    data_.reset(p);
}

template <class T> void AlignedArray<T>::Free::operator()(void* p) const {
    fftwf_free(p);
}

template class AlignedArray<float>;
template class AlignedArray<std::complex<float>>;

struct PowerSpectrum::Plan {
    int n = 0;
    int elements = 0;
    AlignedArray<float> inArray;
    AlignedArray<std::complex<float>> outArray;
    AlignedArray<std::complex<float>> firstArray; // spectrum of the first block of a cross pair
    float* in = nullptr;
    std::complex<float>* out = nullptr;
    std::complex<float>* first = nullptr;
    fftwf_plan plan = nullptr;

    explicit Plan(int blockSize)
        : n(blockSize), elements(blockSize / 2 + 1), inArray(static_cast<std::size_t>(n)),
          outArray(static_cast<std::size_t>(elements)), firstArray(static_cast<std::size_t>(elements)),
          in(inArray.span().data()), out(outArray.span().data()), first(firstArray.span().data()) {
        std::lock_guard lock(plannerMutex());
        // std::complex<float> has the layout of fftwf_complex.
        plan = fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<fftwf_complex*>(out), FFTW_ESTIMATE);
        if (plan == nullptr) {
            throw std::runtime_error("cannot plan the spectrum transform");
        }
    }
    ~Plan() {
        std::lock_guard lock(plannerMutex());
        fftwf_destroy_plan(plan);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    /// Whether the plan can run on these arrays in place of its own: the same alignment.
    bool runsOn(const float* block, const std::complex<float>* spectrum) const {
        return fftwf_alignment_of(const_cast<float*>(block)) == fftwf_alignment_of(in) &&
               fftwf_alignment_of(reinterpret_cast<float*>(const_cast<std::complex<float>*>(spectrum))) ==
                   fftwf_alignment_of(reinterpret_cast<float*>(out));
    }

    void run(std::span<const float> block) {
        if (block.size() != static_cast<std::size_t>(n)) {
            throw std::invalid_argument("block size differs from the planned size");
        }
        std::copy(block.begin(), block.end(), in);
        fftwf_execute(plan);
    }
};

PowerSpectrum::PowerSpectrum(int blockSize) {
    if (blockSize < 2) {
        throw std::invalid_argument("spectrum block size must be at least 2");
    }
    plan_ = std::make_unique<Plan>(blockSize);
}

PowerSpectrum::~PowerSpectrum() = default;
PowerSpectrum::PowerSpectrum(PowerSpectrum&&) noexcept = default;
PowerSpectrum& PowerSpectrum::operator=(PowerSpectrum&&) noexcept = default;

int PowerSpectrum::blockSize() const {
    return plan_->n;
}
int PowerSpectrum::elementCount() const {
    return plan_->elements;
}

std::span<float> PowerSpectrum::input() {
    return {plan_->in, static_cast<std::size_t>(plan_->n)};
}
void PowerSpectrum::execute() {
    fftwf_execute(plan_->plan);
}
std::span<const std::complex<float>> PowerSpectrum::output() const {
    return {plan_->out, static_cast<std::size_t>(plan_->elements)};
}

void PowerSpectrum::transform(std::span<const float> block, std::span<std::complex<float>> spectrum) {
    if (spectrum.size() < static_cast<std::size_t>(plan_->elements)) {
        throw std::invalid_argument("spectrum buffer too short");
    }
    if (block.size() == static_cast<std::size_t>(plan_->n) && plan_->runsOn(block.data(), spectrum.data())) {
        // An out-of-place real transform leaves its input as it was.
        fftwf_execute_dft_r2c(plan_->plan, const_cast<float*>(block.data()),
                              reinterpret_cast<fftwf_complex*>(spectrum.data()));
        return;
    }
    plan_->run(block);
    std::copy_n(plan_->out, plan_->elements, spectrum.begin());
}

void PowerSpectrum::powerOf(std::span<const std::complex<float>> spectrum, int blockSize,
                            std::span<float> power) {
    const std::size_t count = std::min(power.size(), spectrum.size());
    const PowerScales scales = powerScales(blockSize);
    // std::complex<float> is an array of two floats; read as such the loop vectorises.
    const auto* ri = reinterpret_cast<const float*>(spectrum.data());
    for (std::size_t k = 0; k < count; ++k) {
        power[k] = elementPower(ri[2 * k], ri[2 * k + 1], scales.inner);
    }
    const auto edge = [&](std::size_t k) {
        if (k < count) {
            power[k] = elementPower(ri[2 * k], ri[2 * k + 1], scales.edge);
        }
    };
    edge(0);
    if (blockSize % 2 == 0) {
        edge(static_cast<std::size_t>(blockSize / 2));
    }
}

void PowerSpectrum::autoPower(std::span<const float> block, std::span<float> power) {
    plan_->run(block);
    powerOf(output(), plan_->n, power);
}

void PowerSpectrum::crossPhase(std::span<const float> first, std::span<const float> second,
                               std::span<float> phase) {
    plan_->run(first);
    std::copy_n(plan_->out, plan_->elements, plan_->first);
    plan_->run(second);
    const std::size_t count = std::min(phase.size(), static_cast<std::size_t>(plan_->elements));
    for (std::size_t k = 0; k < count; ++k) {
        phase[k] = crossPhaseOf(plan_->first[k], plan_->out[k]);
    }
}

} // namespace varnek
